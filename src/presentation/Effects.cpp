#include "presentation/Effects.h"

#include <algorithm>

#include "platform/engine/game_object.h"
#include "platform/physics/wheel_collider.h"
#include "platform/render_data/particle_system.h"
#include "platform/services/log.h"

namespace qz {

QZ_DESCRIBE(Effects) { Effects::describe(t); }

void Effects::describe(TypeBuilder<Effects>& t) {
  t.field("_CarControler", &Effects::_CarControler);
  t.field("_Smoke", &Effects::_Smoke);
}

void Effects::awake() {
  WheelCollider* own = getComponent<WheelCollider>();
  if (!own) Log::warning("Effects on '{}' has no wheel: its smoke stays off", gameObject().name());
  for (Ref<WheelCollider>& w : _CarControler) w = own;
}

void Effects::fixedUpdate() {
  const bool marking = !_CarControler.empty() && std::all_of(_CarControler.begin(), _CarControler.end(),
                                                             [](const Ref<WheelCollider>& w) { return w && w->playPauseSmoke; });
  for (const Ref<ParticleSystem>& smoke : _Smoke) {
    if (!smoke) continue;
    // The debug line goes out when the smoke actually starts or stops: once per physics step and
    // emitter it filled the log file within the hour.
    if (marking) {
      if (!smoke->isEmitting()) {
        Log::debug("Ab");
        smoke->play();
      }
    } else if (smoke->isEmitting()) {  // a stopped system plays on until its last puff fades
      Log::debug("Ab1");
      smoke->stop();
    }
  }
}

}  // namespace qz
