#pragma once
// The race HUD: the live drift read-outs (refreshed every 0.08 s), the drift panel the scorer
// shows and hides, three targets that tick off as the banked total passes them, the results
// block with the high scores and the time bonus, and the reset button that puts an upset car
// back on its wheels.
#include "level/controller/DriftScorerReceiver.h"
#include "platform/engine/component.h"
#include "platform/engine/event.h"
#include "platform/engine/game_object.h"
#include "platform/engine/ref.h"
#include "platform/engine/routine.h"
#include "platform/reflect/reflect.h"

namespace qz {

class Button;
class Image;
class PlayerManager;
class Text;

class UICanvasManager : public Component, public DriftScorerReceiver {
 public:
  Ref<PlayerManager> player;
  Ref<Text> totalPoints, currentPoints, currentCoins, currentMP, countDown;
  float totalAward = 0.f;  // not used
  Ref<Text> totalAwardText, totalBonusText;
  Ref<Text> targetScore1, targetScore2, targetScore3;
  Ref<Image> targetScore1Cross, targetScore2Cross, targetScore3Cross;
  Ref<Text> bestScore1, bestScore2, bestScore3;
  Ref<GameObject> OBJ;  // the drift panel
  Ref<Button> resetButton;

  void onEnable() override;
  void onDisable() override;

  void GameplayManager_OnRaceStarted();
  void GameplayManager_OnRaceFinished(float playerScore, float playerCoins, float target1, float target2,
                                      float target3, float best1, float best2, float best3);
  void PlayerManager_OnScoreAchieved(PlayerManager* Player);
  void ResetCarPos();
  Routine ReEnableButtonAfterDelay(float delay);
  Routine LateDisplay();

  void receiveDriftScorer(Component& scorer) override;

  static void describe(TypeBuilder<UICanvasManager>& t);

 private:
  void refreshLabels();
  Subscription started_ = 0, finished_ = 0, scored_ = 0;
};

}  // namespace qz
