/*
 * Scores drifting frame by frame and turns finished drifts into coins. Each update either grows
 * the current drift or lets a timer run; when the timer reaches the banking delay, bankDrift moves
 * the points into the totals and raises the score event. The combo and achievement checks follow,
 * so a new multiplier takes effect from the next frame. Zone events change the speed limit and
 * collisions push the timer below zero, and update picks up both through those shared fields.
 */
#include "drift/PlayerManager.h"

#include <array>
#include <cmath>

#include "core/QZ_SaveData.h"
#include "core/pref_keys.h"
#include "core/set_active.h"
#include "drift/NoDriftZone.h"
#include "drift/Settings.h"
#include "drift/UICanvasManager.h"
#include "drift/achievements.h"
#include "drift/drift_rules.h"
#include "level/controller/QZ_GameController.h"
#include "platform/engine/world.h"
#include "platform/physics/collision.h"
#include "platform/physics/layer_mask.h"
#include "platform/physics/rigidbody.h"
#include "platform/vehicle/car.h"

namespace qz {

QZ_DESCRIBE(PlayerManager) { PlayerManager::describe(t); }

void PlayerManager::describe(TypeBuilder<PlayerManager>& t) {
  t.field("carController", &PlayerManager::carController);
  t.field("rigid", &PlayerManager::rigid);
  t.field("totalDriftPoints", &PlayerManager::totalDriftPoints);
  t.field("currentDriftPoints", &PlayerManager::currentDriftPoints);
  t.field("currentCoins", &PlayerManager::currentCoins);
  t.field("currentMP", &PlayerManager::currentMP);
  t.field("resetDriftTimer", &PlayerManager::resetDriftTimer);
  t.field("canScore", &PlayerManager::canScore);
  t.field("speed", &PlayerManager::speed);
  t.field("speedLimit", &PlayerManager::speedLimit);
  t.field("iCanvasManager", &PlayerManager::iCanvasManager);
  t.field("count", &PlayerManager::count);
  t.field("start", &PlayerManager::start_);
  t.method("bankDrift", &PlayerManager::bankDrift);
}

namespace {

// The level controller's combo popups, in band order.
std::array<GameObject*, drift::kComboPopups> comboPopups() {
  QZ_GameController* game = QZ_GameController::instance.get();
  // Without a level controller every slot is null, so callers test each popup.
  if (!game) return {};
  return {game->WellDone.get(), game->GameOn.get(), game->Bravo.get(), game->GameOnHa.get(), game->RockAndRoll.get()};
}

void hideComboPopups() {
  for (GameObject* popup : comboPopups())
    if (popup) popup->setActive(false);
}

GameObject* driftPanel(const Ref<UICanvasManager>& hud) { return hud ? hud->OBJ.get() : nullptr; }

}  // namespace

void PlayerManager::awake() {
  carController = getComponent<Car>();
  rigid = getComponent<Rigidbody>();
}

void PlayerManager::start() { startedAt_ = Time::time(); }

void PlayerManager::onEnable() {
  // The callbacks capture this, so the ids are kept for onDisable to remove them before the object
  // can go away.
  entered_ = NoDriftZone::OnSpeedLimitEntered.subscribe(
      [this](PlayerManager* p, float target) { NoDriftZone_OnRedZoneEntered(p, target); });
  exited_ = NoDriftZone::OnSpeedLimitExited.subscribe([this](PlayerManager* p) { NoDriftZone_OnRedZoneExited(p); });
}

void PlayerManager::onDisable() {
  NoDriftZone::OnSpeedLimitEntered.unsubscribe(entered_);
  NoDriftZone::OnSpeedLimitExited.unsubscribe(exited_);
}

// Every car follows every zone event, whichever car it names: the zone rule is the scene's.
void PlayerManager::NoDriftZone_OnRedZoneEntered(PlayerManager*, float targetSpeed) { speedLimit = targetSpeed; }
void PlayerManager::NoDriftZone_OnRedZoneExited(PlayerManager*) { speedLimit = drift::kDefaultSpeedLimit; }

void PlayerManager::update() {
  // The search repeats each frame until a HUD is found; scoring does not wait for it.
  if (!iCanvasManager) iCanvasManager = world().findObjectOfType<UICanvasManager>();
  const Car* car = carController.get();
  // While the car cannot be controlled, the timers stand still too, so a pending drift is not
  // banked from here.
  if (!car || !car->canControl) return;

  const float dt = Time::deltaTime();
  const Settings& settings = Settings::orDefaults();
  bool cooling = false;
  // After a crash the timer is negative and blocks scoring until the other branch has counted it
  // back up to zero.
  if (canScore && car->speed >= speedLimit && car->drifting && resetDriftTimer >= 0.f) {
    resetDriftTimer = 0.f;
    // At 100 points per second and multiplier 2, a 0.02 s frame adds 4 points.
    currentDriftPoints += dt * settings.driftPointsMP * static_cast<float>(currentMP);
    if (GameObject* panel = driftPanel(iCanvasManager)) panel->setActive(true);
    start_ = false;
    // Keeps the drift panel up for 1.5 s after the last scoring frame.
    count = 1.5f;
  } else {
    resetDriftTimer += dt;
    start_ = true;
    cooling = true;
  }

  // False in a frame that scored and true otherwise, so the panel's countdown holds while points
  // grow.
  bool countDown = currentDriftPoints > 0.f ? start_ : cooling;
  // Scoring frames set the timer to 0, so with a driftTime of 1.5 a break of one second continues
  // the same drift and a break of 1.5 seconds banks it.
  if (currentDriftPoints > 0.f && resetDriftTimer >= settings.driftTime) {
    bankDrift();
    countDown = true;
  }
  if (countDown) {
    count -= dt;
    if (GameObject* panel = driftPanel(iCanvasManager); count < 0.f && panel && panel->activeInHierarchy())
      panel->setActive(false);
  }

  speed = car->speed;
  showCombo();
  checkAchievements();
}

// Safe to call at any time, since without points it returns before touching the save or raising
// the event.
void PlayerManager::bankDrift() {
  if (currentDriftPoints <= 0.f) return;
  QZ_SaveData& save = QZ_SaveData::Instance();
  // The saved coins and the run's tally are computed by separate rules, so the two amounts need
  // not match.
  save.Coins(save.Coins() + drift::bankedCoins(currentDriftPoints));
  totalDriftPoints += currentDriftPoints;
  currentCoins += drift::tallyCoins(currentDriftPoints);
  // Cleared only after the coins and total have used it, and before the event, so listeners see
  // the drift already moved into totalDriftPoints.
  currentDriftPoints = 0.f;
  hideComboPopups();
  OnScoreAchieved.raise(this);
  start_ = true;
}

void PlayerManager::showCombo() {
  const drift::Combo combo = drift::comboAt(currentDriftPoints);
  // When the combo reports no change, the multiplier and popups stay as they are. A negative popup
  // index changes the multiplier alone.
  if (!combo.changes) return;
  currentMP = combo.multiplier;
  if (combo.popup < 0) return;
  const auto popups = comboPopups();
  // Shows one popup and hides the rest: index 2 leaves only Bravo visible.
  for (int i = 0; i < drift::kComboPopups; ++i)
    if (GameObject* popup = popups[size_t(i)]) popup->setActive(i == combo.popup);
}

void PlayerManager::checkAchievements() {
  // The timed goals accept either the banked total or the drift still in progress, whichever is
  // larger; the 500000 goal counts banked points only.
  const float best = std::max(currentDriftPoints, totalDriftPoints);
  const float since = Time::time() - startedAt_;
  if (totalDriftPoints >= 500000.f) drift::grantAchievement(keys::kDriftLegend);
  if (rigid && speed < 30.f && std::fabs(rigid->angularVelocity().y) >= 3.f) drift::grantAchievement(keys::kDonutDrift);
  // The time windows overlap, so 160000 points after 25 s meets all three goals at once.
  if (since <= 30.f && best >= 10000.f) drift::grantAchievement(keys::kShortcut);
  if (since <= 60.f && best >= 50000.f) drift::grantAchievement(keys::kInterceptor);
  if (since <= 90.f && best >= 150000.f) drift::grantAchievement(keys::kQuartermaster);
}

void PlayerManager::onCollisionEnter(const Collision& collision) {
  // The first contact's normal is read below, which needs at least one contact.
  if (collision.contacts.empty()) return;
  const float strength =
      drift::impactStrength(collision.relativeVelocity, collision.contacts.front().normal, transform().up());
  if (strength < Settings::orDefaults().minimumCollision) return;
  if (collision.gameObject && collision.gameObject->layer() == LayerMask::nameToLayer("Road")) return;
  // Only the unbanked drift is lost; the total and the tally stay as they were.
  resetDriftTimer = drift::kCrashBlock;
  currentDriftPoints = 0.f;
}

}  // namespace qz
