#pragma once
// The timed drift run: puts the garage's selected car at the start, counts the race clock
// (GameplayManager.timer) down and, when it reaches zero, banks the drift in progress, stores
// the score among the best three ("BestScores"), pays the run's coin tally into the garage's
// balance and raises the results event with the real scores.
#include "platform/engine/component.h"
#include "platform/engine/game_object.h"
#include "platform/engine/ref.h"
#include "platform/reflect/reflect.h"

namespace qz {

class ChaseCamera;
class GameplayManager;
class PlayerManager;
class UICanvasManager;

class DriftRun : public Component {
 public:
  Ref<GameObject> spawnPoint;
  Ref<GameplayManager> gameplay;
  Ref<UICanvasManager> hud;
  Ref<ChaseCamera> chaseCamera;
  Ref<GameObject> resultsPanel;  // shown when the clock runs out
  Ref<GameObject> driveHUD;      // the driving controls, put away with the results
  Ref<PlayerManager> player;     // the car of this run
  bool running = false;

  void awake() override;
  void start() override;
  void update() override;

  // Ends the run now (the clock's zero calls it).
  void FinishRun();

  static void describe(TypeBuilder<DriftRun>& t);

 private:
  void spawnSelectedCar();
};

}  // namespace qz
