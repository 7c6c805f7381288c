/*
 * Reads the stored mode once, in awake, and applies that one answer to the sky and to every lamp,
 * switching lamps off by day too.
 */
#include "level/controller/NightRunSky.h"

#include "core/pref_keys.h"
#include "core/set_active.h"
#include "platform/engine/game_object.h"
#include "platform/reflect/reflect.h"
#include "platform/render_data/sky.h"

namespace qz {

QZ_DESCRIBE(NightRunSky) { t.field("lamps", &NightRunSky::lamps); }

void NightRunSky::awake() {
  const bool night = readPref(keys::Mode) == kNightRunMode;
  if (Sky* sky = getComponent<Sky>()) sky->night = night;
  for (const Ref<GameObject>& l : lamps) setActive(l, night);
}

}  // namespace qz
