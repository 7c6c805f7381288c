#include "presentation/LensFlareBrightness.h"

#include "platform/engine/game_object.h"
#include "platform/render_data/light.h"

namespace qz {

QZ_DESCRIBE(LensFlareBrightness) { LensFlareBrightness::describe(t); }
QZ_DESCRIBE(ChildFlare) { ChildFlare::describe(t); }

void LensFlareBrightness::describe(TypeBuilder<LensFlareBrightness>& t) {
  t.field("multiplier", &LensFlareBrightness::multiplier);
}

void LensFlareBrightness::start() {
  _light = getComponent<Light>();
  lensflare = getComponent<LensFlare>();
}

void LensFlareBrightness::update() {
  if (!_light || !lensflare) return;
  const float k = _light->intensity * multiplier;
  lensflare->brightness = k;
  const Color c = _light->color;
  lensflare->color = Color{c.r * k, c.g * k, c.b * k, c.a * k};
}

void ChildFlare::describe(TypeBuilder<ChildFlare>&) {}

void ChildFlare::start() {
  flare = getComponent<LensFlare>();
  // The flare above it: its own object has the flare being driven, so the search starts at the
  // parent (starting at its own object would copy the flare onto itself).
  Transform* up = transform().parent();
  parentFlare = up ? up->gameObject().getComponentInParent<LensFlare>() : nullptr;
}

void ChildFlare::update() {
  if (!flare || !parentFlare) return;
  flare->brightness = parentFlare->brightness;
  flare->color = parentFlare->color;
}

}  // namespace qz
