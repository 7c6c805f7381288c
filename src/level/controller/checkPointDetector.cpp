/*
 * Moves a route on by one link when an object tagged Player enters the trigger, activating the
 * next object and then deactivating this one.
 */
#include "level/controller/checkPointDetector.h"

#include "core/set_active.h"
#include "platform/physics/collider.h"

namespace qz {

QZ_DESCRIBE(checkPointDetector) { checkPointDetector::describe(t); }

void checkPointDetector::describe(TypeBuilder<checkPointDetector>& t) {
  t.field("thisObject", &checkPointDetector::thisObject);
  t.field("IsFinal", &checkPointDetector::IsFinal);
  t.field("_nextObject", &checkPointDetector::_nextObject);
}

void checkPointDetector::onTriggerEnter(Collider& other) {
  // The final link returns here, so it stays active and never uses _nextObject.
  if (!other.gameObject().compareTag("Player") || IsFinal) return;
  setActive(_nextObject, true);
  setActive(thisObject, false);
}

}  // namespace qz
