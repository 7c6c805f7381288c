/*
 * Handles the player's car entering a mission trigger. The handler activates the next link, may
 * spawn an effect under the HUD, may report completion to the phoneCallManager instance, and
 * finally deactivates its own object, so the same link cannot be passed and pay twice.
 */
#include "level/missions/CheckPoints.h"

#include "core/set_active.h"
#include "level/missions/phoneCallManager.h"
#include "platform/engine/world.h"
#include "platform/physics/collider.h"
#include "platform/services/log.h"
#include "platform/ui/rect_layout.h"

namespace qz {

QZ_DESCRIBE(CheckPoints) { CheckPoints::describe(t); }

void CheckPoints::describe(TypeBuilder<CheckPoints>& t) {
  t.field("nextObject", &CheckPoints::nextObject);
  t.field("particle", &CheckPoints::particle);
  t.field("coinGet", &CheckPoints::coinGet);
  t.field("parentObject", &CheckPoints::parentObject);
  t.field("missionComplete", &CheckPoints::missionComplete);
}

void CheckPoints::onTriggerEnter(Collider& other) {
  if (!other.gameObject().compareTag("Player")) return;
  setActive(nextObject, true);
  if (coinGet) showCoinEffect();
  if (missionComplete)
    if (phoneCallManager* calls = phoneCallManager::instance.get()) calls->missionCompleted();
  gameObject().setActive(false);
}

// The effect fills its HUD parent, whatever its template's own layout says.
void CheckPoints::showCoinEffect() {
  // A missing template costs only the effect: the handler still goes on to report completion and
  // deactivate the checkpoint.
  if (!particle) {
    Log::warning("CheckPoints on '{}': coinGet without a coin effect template", gameObject().name());
    return;
  }
  GameObject* effect = world().instantiate(*particle, parentObject ? &parentObject->transform() : nullptr);
  if (!effect) return;
  // The template may come without a layout, so one is added to carry the values below.
  RectLayout* layout = effect->getComponent<RectLayout>();
  if (!layout) layout = effect->addComponent<RectLayout>();
  layout->anchoredPosition = {0.f, 0.f};
  layout->sizeDelta = {0.f, 0.f};
  // Anchors on opposite corners with a zero sizeDelta stretch the effect over its parent, so an
  // 800 by 600 parent gives an 800 by 600 effect.
  layout->anchorMin = {0.f, 0.f};
  layout->anchorMax = {1.f, 1.f};
  layout->pivot = {0.5f, 0.5f};
  Transform& placed = effect->transform();
  placed.setLocalPosition({0.f, 0.f, 0.f});
  placed.setLocalScale({1.f, 1.f, 1.f});
  placed.setLocalRotation(Quaternion::identity());
}

}  // namespace qz
