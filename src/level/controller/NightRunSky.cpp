#include "level/controller/NightRunSky.h"

#include "core/pref_keys.h"
#include "platform/engine/game_object.h"
#include "platform/reflect/reflect.h"
#include "platform/render_data/sky.h"

namespace qz {

QZ_DESCRIBE(NightRunSky) {}

void NightRunSky::awake() {
  if (Sky* sky = getComponent<Sky>()) sky->night = readPref(keys::Mode) == kNightRunMode;
}

}  // namespace qz
