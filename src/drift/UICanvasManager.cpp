/*
 * Feeds the race HUD along two paths: a routine that re-reads the car and the race clock at short
 * intervals, and subscriptions to static events for race start, race finish and banked scores.
 * Both begin in onEnable; onDisable has to drop the subscriptions because their lambdas hold a raw
 * `this`. The car comes from the scene or through receiveDriftScorer, and the periodic refresh
 * skips whichever part has no car or no GameplayManager yet.
 */
#include "drift/UICanvasManager.h"

#include <array>

#include "core/pref_keys.h"
#include "drift/PlayerManager.h"
#include "drift/achievements.h"
#include "drift/drift_rules.h"
#include "core/text_formats.h"
#include "drift/race_labels.h"
#include "level/switch/GameplayManager.h"
#include "platform/physics/rigidbody.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"

namespace qz {

QZ_DESCRIBE(UICanvasManager) { UICanvasManager::describe(t); }

void UICanvasManager::describe(TypeBuilder<UICanvasManager>& t) {
  t.field("player", &UICanvasManager::player);
  t.field("totalPoints", &UICanvasManager::totalPoints);
  t.field("currentPoints", &UICanvasManager::currentPoints);
  t.field("currentCoins", &UICanvasManager::currentCoins);
  t.field("currentMP", &UICanvasManager::currentMP);
  t.field("countDown", &UICanvasManager::countDown);
  t.field("totalAward", &UICanvasManager::totalAward);
  t.field("totalAwardText", &UICanvasManager::totalAwardText);
  t.field("totalBonusText", &UICanvasManager::totalBonusText);
  t.field("targetScore1", &UICanvasManager::targetScore1);
  t.field("targetScore2", &UICanvasManager::targetScore2);
  t.field("targetScore3", &UICanvasManager::targetScore3);
  t.field("targetScore1Cross", &UICanvasManager::targetScore1Cross);
  t.field("targetScore2Cross", &UICanvasManager::targetScore2Cross);
  t.field("targetScore3Cross", &UICanvasManager::targetScore3Cross);
  t.field("bestScore1", &UICanvasManager::bestScore1);
  t.field("bestScore2", &UICanvasManager::bestScore2);
  t.field("bestScore3", &UICanvasManager::bestScore3);
  t.field("OBJ", &UICanvasManager::OBJ);
  t.field("resetButton", &UICanvasManager::resetButton);
  t.method("GameplayManager_OnRaceStarted", &UICanvasManager::GameplayManager_OnRaceStarted);
  t.method("ResetCarPos", &UICanvasManager::ResetCarPos);
}

namespace {

// An unset label is skipped, so a HUD may leave some of them out.
void setText(const Ref<Text>& label, std::string text) {
  if (Text* l = label.get()) l->text = std::move(text);
}

// The order matters: indices 0 to 2 must line up with the label and mark arrays in
// PlayerManager_OnScoreAchieved.
std::array<float, 3> targetsOf(const GameplayManager& g) { return {g.targetScore1, g.targetScore2, g.targetScore3}; }

}  // namespace

void UICanvasManager::onEnable() {
  started_ = GameplayManager::OnRaceStarted.subscribe([this] { GameplayManager_OnRaceStarted(); });
  finished_ = GameplayManager::OnRaceFinished.subscribe(
      [this](float score, float coins, float t1, float t2, float t3, float b1, float b2, float b3) {
        GameplayManager_OnRaceFinished(score, coins, t1, t2, t3, b1, b2, b3);
      });
  scored_ = PlayerManager::OnScoreAchieved.subscribe([this](PlayerManager* p) { PlayerManager_OnScoreAchieved(p); });
  // Ends a refresh loop left from an earlier enable, so that two loops don't write the same
  // labels.
  stopAllRoutines();
  startRoutine(LateDisplay());
}

void UICanvasManager::onDisable() {
  GameplayManager::OnRaceStarted.unsubscribe(started_);
  GameplayManager::OnRaceFinished.unsubscribe(finished_);
  PlayerManager::OnScoreAchieved.unsubscribe(scored_);
}

// A scorer of another type makes the cast yield null and so clears `player`: the drift labels then
// stop changing and ResetCarPos does nothing.
void UICanvasManager::receiveDriftScorer(Component& scorer) { player = dynamic_cast<PlayerManager*>(&scorer); }

// The wait comes first, so the labels keep their earlier text for 0.08 s after enabling. The loop
// has no exit of its own and runs until the routine is stopped.
Routine UICanvasManager::LateDisplay() {
  for (;;) {
    co_await WaitSeconds{0.08f};
    refreshLabels();
  }
}

void UICanvasManager::refreshLabels() {
  if (const PlayerManager* p = player.get())
    drift::showDriftLabels(*p, totalPoints.get(), currentPoints.get(), currentCoins.get(), currentMP.get());
  if (const GameplayManager* g = GameplayManager::instance.get()) setText(countDown, drift::raceClock(g->timer));
}

// Copies the targets into the labels once. A target changed during the race would be ticked off at
// its new value while its label still showed the old one.
void UICanvasManager::GameplayManager_OnRaceStarted() {
  const GameplayManager* g = GameplayManager::instance.get();
  if (!g) return;
  setText(targetScore1, drift::plainNumber(g->targetScore1));
  setText(targetScore2, drift::plainNumber(g->targetScore2));
  setText(targetScore3, drift::plainNumber(g->targetScore3));
}

void UICanvasManager::PlayerManager_OnScoreAchieved(PlayerManager* Player) {
  const GameplayManager* g = GameplayManager::instance.get();
  if (!g || !Player) return;
  const std::array<Text*, 3> labels{targetScore1.get(), targetScore2.get(), targetScore3.get()};
  const std::array<Image*, 3> marks{targetScore1Cross.get(), targetScore2Cross.get(), targetScore3Cross.get()};
  const auto reached = drift::targetsReached(Player->totalDriftPoints, targetsOf(*g));
  // One banked drift can pass several targets: with targets of 100, 200 and 300, a total of 250
  // sets the first two marks in one call. A target without a mark image is skipped whole, so
  // without a third mark the achievement below isn't granted either.
  for (size_t i = 0; i < 3; ++i) {
    // Set once: a mark under a hidden target list counts as set too.
    if (!reached[i] || !marks[i] || marks[i]->gameObject().activeSelf()) continue;
    if (Text* label = labels[i]) {
      for (Image* image : label->gameObject().getComponentsInChildren<Image>(true)) image->color = Color{0, 1, 0, 1};
      label->text += " ";  // a change, so that the label's animation plays
    }
    marks[i]->gameObject().setActive(true);
    if (i == 2) drift::grantAchievement(keys::kYoureAStar);
  }
}

// The scores and targets arrive as arguments, so this needs no GameplayManager. The bonus names
// the highest target reached: 250 against 100, 200 and 300 shows "Time Bonus: 200".
void UICanvasManager::GameplayManager_OnRaceFinished(float playerScore, float playerCoins, float target1,
                                                     float target2, float target3, float best1, float best2,
                                                     float best3) {
  setText(totalAwardText, text::fixed0(playerCoins));
  setText(bestScore1, "1st High Score: " + drift::plainNumber(best1));
  setText(bestScore2, "2nd High Score: " + drift::plainNumber(best2));
  setText(bestScore3, "3rd High Score: " + drift::plainNumber(best3));
  setText(totalBonusText, drift::bonusText(playerScore, {target1, target2, target3}));
}

void UICanvasManager::ResetCarPos() {
  PlayerManager* p = player.get();
  if (!p) return;
  Transform& car = p->transform();
  const float yaw = car.eulerAngles().y;
  // Only the yaw is kept, so pitch and roll become zero while the car still faces the same way. A
  // car on its side at (10, 0, 5) ends level at (10, 3, 5), the lift giving it room to come
  // upright.
  car.setPositionAndRotation(car.position() + Vector3{0.f, 3.f, 0.f}, Quaternion::euler({0.f, yaw, 0.f}));
  if (Rigidbody* body = p->rigid.get()) {
    // The body carries the pose into the next physics step; its spin would tip the car again.
    body->setAngularVelocity({});
  }
  // Blocks the button for 1.5 s, so quick presses can't add up several lifts of 3 units.
  startRoutine(ReEnableButtonAfterDelay(1.5f));
}

Routine UICanvasManager::ReEnableButtonAfterDelay(float delay) {
  if (Button* b = resetButton.get()) b->interactable = false;
  co_await WaitSeconds{delay};
  // The button is looked up again because it may have gone during the wait.
  if (Button* b = resetButton.get()) b->interactable = true;
}

}  // namespace qz
