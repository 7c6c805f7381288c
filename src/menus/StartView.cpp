/*
 * Runs the start countdown as one coroutine, begun each time the object is enabled. Its waits set
 * the pace: image 0 shows for 1.5 seconds, image 1 for 1 second, images 2 and 3 for 0.6 seconds
 * each. The car and the canvas come back together as image 3 appears, 3.1 seconds in.
 */
#include "menus/StartView.h"

#include "level/missions/phoneCallManager.h"
#include "platform/physics/rigidbody.h"
#include "platform/services/log.h"

namespace qz {

QZ_DESCRIBE(StartView) { StartView::describe(t); }

void StartView::describe(TypeBuilder<StartView>& t) {
  t.field("countText", &StartView::countText);
  t.field("canvas", &StartView::canvas);
}

void StartView::onEnable() {
  freezePlayerCar(true);
  if (countText.size() < kCounts)
    Log::error("StartView on '{}': {} count images, {} needed; the missing ones are skipped", gameObject().name(),
               countText.size(), kCounts);
  startRoutine(countdown());
}

void StartView::freezePlayerCar(bool frozen) {
  const phoneCallManager* calls = phoneCallManager::instance.get();
  if (Rigidbody* body = calls ? calls->playerCarBody() : nullptr) body->setIsKinematic(frozen);
}

// Skips an index past the list or an unset entry, so a short list drops images but leaves the
// timing as it is.
void StartView::showCount(size_t i, bool on) {
  if (i < countText.size() && countText[i]) countText[i]->setActive(on);
}

Routine StartView::countdown() {
  if (canvas) canvas->transform().setLocalScale({0.f, 0.f, 0.f});
  freezePlayerCar(true);
  showCount(0, true);
  co_await WaitSeconds{0.5f};
  co_await WaitSeconds{1.f};
  showCount(0, false);
  showCount(1, true);
  co_await WaitSeconds{1.f};
  showCount(1, false);
  showCount(2, true);
  co_await WaitSeconds{0.5f};
  co_await WaitSeconds{0.1f};
  showCount(2, false);
  showCount(3, true);
  if (canvas) canvas->transform().setLocalScale({1.f, 1.f, 1.f});
  freezePlayerCar(false);
  co_await WaitSeconds{0.6f};
  showCount(3, false);
  co_await WaitSeconds{0.6f};
  gameObject().setActive(false);
}

}  // namespace qz
