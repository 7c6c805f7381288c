/*
 * Hides the map by scale, not by deactivating it: enabling sets its object to zero size, disabling
 * to one, and with bigBanner set the banner goes the opposite way.
 */
#include "ads/mapOff.h"

#include "ads/AdMediation_Handler.h"
#include "platform/math/vector3.h"

namespace qz {

QZ_DESCRIBE(mapOff) { mapOff::describe(t); }

void mapOff::describe(TypeBuilder<mapOff>& t) {
  t.field("mapObject", &mapOff::mapObject);
  t.field("bigBanner", &mapOff::bigBanner);
  t.method("offBigBanner", &mapOff::offBigBanner);
}

void mapOff::onEnable() {
  if (GameObject* map = mapObject.get()) map->transform().setLocalScale(Vector3::zero());
  if (AdMediation_Handler* ads = AdMediation_Handler::Instance.get(); ads && bigBanner) ads->showingMRECBanner();
}

void mapOff::onDisable() {
  if (GameObject* map = mapObject.get()) map->transform().setLocalScale(Vector3::one());
  if (AdMediation_Handler* ads = AdMediation_Handler::Instance.get(); ads && bigBanner) ads->hidingMRECBanner();
}

// Ignores bigBanner, unlike onDisable, so the hide request goes out whatever the flag says.
void mapOff::offBigBanner() {
  if (AdMediation_Handler* ads = AdMediation_Handler::Instance.get()) ads->hidingMRECBanner();
}

}  // namespace qz
