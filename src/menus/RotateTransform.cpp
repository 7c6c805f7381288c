#include "menus/RotateTransform.h"

namespace qz {

QZ_DESCRIBE(RotateTransform) { RotateTransform::describe(t); }

void RotateTransform::describe(TypeBuilder<RotateTransform>& t) { t.field("Speed", &RotateTransform::Speed); }

void RotateTransform::awake() { thisTransform = &transform(); }

// Multiplied on the right, so it turns about its own axes rather than the parent's.
void RotateTransform::update() {
  if (!thisTransform) return;
  thisTransform->setLocalRotation(thisTransform->localRotation() * Quaternion::euler(Speed * Time::deltaTime()));
}

}  // namespace qz
