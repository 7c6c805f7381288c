/*
 * Plays a fixed table of intensities on the light in an endless routine, started anew at each
 * activation.
 */
#include "presentation/ThunderLight.h"

#include "platform/engine/game_object.h"
#include "platform/render_data/light.h"

namespace qz {

QZ_DESCRIBE(ThunderLight) { ThunderLight::describe(t); }

void ThunderLight::describe(TypeBuilder<ThunderLight>& t) { t.field("_light", &ThunderLight::_light); }

void ThunderLight::awake() { _light = getComponent<Light>(); }

// Routines end when the object goes inactive, so each activation starts the cycle again.
void ThunderLight::onEnable() { startRoutine(flashes()); }

Routine ThunderLight::flashes() {
  struct Step {
    float intensity, hold;
  };
  // Each step sets an intensity and holds it for some seconds. The holds add up to 0.9 s, so
  // flashes begin 20.9 s apart, plus frame rounding.
  static constexpr Step kFlash[] = {{0.8f, 0.1f}, {0.5f, 0.1f}, {0.3f, 0.1f}, {0.8f, 0.1f}, {0.3f, 0.1f},
                                    {0.5f, 0.1f}, {0.f, 0.2f},  {1.5f, 0.1f}};
  for (;;) {
    co_await WaitSeconds{20.f};
    for (const Step& s : kFlash) {
      // Tested at every step because frames pass between them.
      if (_light) _light->intensity = s.intensity;
      co_await WaitSeconds{s.hold};
    }
    if (_light) _light->intensity = 0.f;
  }
}

}  // namespace qz
