#pragma once
// The drift scorer on every drivable player car. While the car drifts fast enough, points grow
// at a rate the combo multiplier (1, 2, 3) scales, with the level controller's combo popups;
// once the car has not drifted for the banking delay, the drift goes to the saved coins and
// the scene's tally and the HUD is told. A hard knock against anything but road throws the
// drift away and blocks scoring for 2 s. A speed zone raises the minimum drift speed.
//
// The five drift achievements are granted as the others are: stored once, popup once.
#include "level/controller/DriftCoinSource.h"
#include "platform/engine/component.h"
#include "platform/engine/event.h"
#include "platform/engine/ref.h"
#include "platform/reflect/reflect.h"

namespace qz {

class Car;
class Rigidbody;
class UICanvasManager;

class PlayerManager : public Component, public DriftCoinSource {
 public:
  Ref<Car> carController;
  Ref<Rigidbody> rigid;
  float totalDriftPoints = 0.f;
  float currentDriftPoints = 0.f;
  float currentCoins = 0.f;
  int currentMP = 1;
  float resetDriftTimer = 0.f;
  bool canScore = true;
  float speed = 0.f;
  float speedLimit = 35.f;
  Ref<UICanvasManager> iCanvasManager;
  float count = 0.f;
  bool start_ = false;  // "start" in the scene: whether the drift panel's countdown runs

  // Raised after each banked drift.
  static inline Event<PlayerManager*> OnScoreAchieved;

  void awake() override;
  void start() override;
  void onEnable() override;
  void onDisable() override;
  void update() override;
  void onCollisionEnter(const Collision& collision) override;

  void NoDriftZone_OnRedZoneEntered(PlayerManager* player, float targetSpeed);
  void NoDriftZone_OnRedZoneExited(PlayerManager* player);

  // Banks the drift in progress at once (the timed run's end); nothing when there is none.
  void bankDrift();

  float driftCoins() const override { return currentCoins; }

  static void describe(TypeBuilder<PlayerManager>& t);

 private:
  void showCombo();
  void checkAchievements();
  Subscription entered_ = 0, exited_ = 0;
  float startedAt_ = 0.f;  // scene time of the first frame, for the quick-score achievements
};

}  // namespace qz
