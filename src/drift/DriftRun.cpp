/*
 * Runs one timed drift session. awake spawns the selected garage car and connects it to the
 * gameplay manager, camera and HUD; start opens the run, update counts the time down and FinishRun
 * settles scores and coins. The countdown and target scores live in the gameplay manager, so
 * without it neither update nor FinishRun does anything.
 */
#include "drift/DriftRun.h"

#include <vector>

#include "core/pref_keys.h"
#include "core/set_active.h"
#include "drift/PlayerCars.h"
#include "drift/PlayerManager.h"
#include "drift/UICanvasManager.h"
#include "drift/drift_rules.h"
#include "drift/garage_currency.h"
#include "level/switch/GameplayManager.h"
#include "platform/engine/world.h"
#include "platform/services/analytics.h"
#include "platform/services/log.h"
#include "platform/vehicle/car.h"
#include "platform/vehicle/chase_camera.h"
#include "platform/vehicle/pref_array.h"
#include "platform/vehicle/vehicle_scene_manager.h"

namespace qz {

QZ_DESCRIBE(DriftRun) { DriftRun::describe(t); }

void DriftRun::describe(TypeBuilder<DriftRun>& t) {
  t.field("spawnPoint", &DriftRun::spawnPoint).required();
  t.field("gameplay", &DriftRun::gameplay).required();
  t.field("hud", &DriftRun::hud);
  t.field("chaseCamera", &DriftRun::chaseCamera);
  t.field("resultsPanel", &DriftRun::resultsPanel);
  t.field("driveHUD", &DriftRun::driveHUD);
  t.field("player", &DriftRun::player);
  t.field("running", &DriftRun::running);
  t.method("FinishRun", &DriftRun::FinishRun);
}

// Before the gameplay manager's first frame, so it starts this car's engine.
void DriftRun::awake() {
  spawnSelectedCar();
  setActive(resultsPanel, false);
}

void DriftRun::spawnSelectedCar() {
  const PlayerCars* cars = PlayerCars::Instance();
  // The list must hold at least one car before an index into it is asked for below.
  if (!cars || cars->playerCars.empty() || !spawnPoint) {
    Log::error("drift run: no garage car to drive (PlayerCars resource or spawn point missing)");
    return;
  }
  const SelectablePlayerCars& entry = cars->playerCars[size_t(selectedGarageCar(cars->playerCars.size()))];
  if (!entry.car) return;
  const Transform& at = spawnPoint->transform();
  GameObject* car = world().instantiate(*entry.car, at.position(), at.rotation());
  if (!car) return;
  car->setActive(true);
  Car* controls = car->getComponent<Car>();
  // Stays empty when the car has no PlayerManager; the run still goes on and then finishes with
  // zero score and coins.
  player = car->getComponent<PlayerManager>();
  if (GameplayManager* g = gameplay.get()) {
    g->currentPlayerCar = controls;
    g->activatedCar = car;
  }
  if (VehicleSceneManager* vehicles = VehicleSceneManager::instance(); vehicles && controls)
    vehicles->setActivePlayerVehicle(controls);
  if (ChaseCamera* cam = chaseCamera.get(); cam && controls) cam->setTarget(controls);
  if (UICanvasManager* h = hud.get(); h && player) h->receiveDriftScorer(*player);
}

void DriftRun::start() {
  running = true;
  analytics().logEvent("DriftRun_Started");
}

void DriftRun::update() {
  GameplayManager* g = gameplay.get();
  if (!running || !g) return;
  // With 0.01 s left, a 0.016 s frame takes the timer below zero and ends the run; FinishRun then
  // sets it to exactly 0.
  g->timer -= Time::deltaTime();
  if (g->timer <= 0.f) FinishRun();
}

void DriftRun::FinishRun() {
  GameplayManager* g = gameplay.get();
  if (!running || !g) return;
  // Cleared before anything is paid. FinishRun can be called by name as well as from update, and a
  // second call must not bank the coins or record the score again.
  running = false;
  g->timer = 0.f;
  PlayerManager* p = player.get();
  // Runs before the totals are read below, so whatever it adds to them counts in this run.
  if (p) p->bankDrift();
  const float score = p ? p->totalDriftPoints : 0.f;
  const float coins = p ? p->currentCoins : 0.f;
  if (p && p->carController) p->carController->canControl = false;
  // Built from the stored list and this run's score, and written back before the event, so
  // listeners receive the same three values that are now stored.
  const auto best = drift::bestThree(readIntArray(keys::BestScores.text), drift::bankedCoins(score));
  writeIntArray(keys::BestScores.text, {best.begin(), best.end()});
  drift::changeGarageCurrency(drift::bankedCoins(coins));
  setActive(driveHUD, false);
  setActive(resultsPanel, true);
  analytics().logEvent("DriftRun_Finished");
  // Raised after the results panel is shown, so a listener on it that subscribes when activated is
  // in time to get the scores.
  GameplayManager::OnRaceFinished.raise(score, coins, g->targetScore1, g->targetScore2, g->targetScore3,
                                        float(best[0]), float(best[1]), float(best[2]));
}

}  // namespace qz
