/*
 * Runs a cycle of waiting, ringing and timed driving from update(). While oneTime is false,
 * myFloat counts down to ring(), which picks a set into id; later steps find that set again
 * through offeredSet(), so id has to stay put until the mission ends. onAccept() moves run_ to
 * Driving, and either missionCompleted() or the countdown in runCountdown() moves it on, whichever
 * comes first. Both endings wait for a panel button, whose handler goes through endMission() to
 * clear oneTime and set the next wait.
 */
#include "level/missions/phoneCallManager.h"

#include <algorithm>

#include "ads/ad_flows.h"
#include "core/pref_keys.h"
#include "core/set_active.h"
#include "level/condition/VKS_UIDashboardDisplay.h"
#include "level/missions/CheckPoints.h"
#include "level/missions/mission_rules.h"
#include "level/switch/GameplayManager.h"
#include "platform/engine/world.h"
#include "platform/physics/rigidbody.h"
#include "platform/services/log.h"
#include "platform/ui/text.h"
#include "platform/vehicle/car.h"

namespace qz {

Ref<phoneCallManager> phoneCallManager::instance;

QZ_DESCRIBE(phoneCallManager) { phoneCallManager::describe(t); }

void phoneCallManager::describe(TypeBuilder<phoneCallManager>& t) {
  t.field("levelsDatas", &phoneCallManager::levelsDatas);
  t.field("mainObject", &phoneCallManager::mainObject);
  t.field("levelText", &phoneCallManager::levelText);
  t.field("playerCar", &phoneCallManager::playerCar);
  t.field("myFloat", &phoneCallManager::myFloat);
  t.field("oneTime", &phoneCallManager::oneTime);
  t.field("timerScript", &phoneCallManager::timerScript);
  t.field("uIDashboardDisplay", &phoneCallManager::uIDashboardDisplay);
  t.field("carBtn", &phoneCallManager::carBtn);
  t.field("speedCheckingObject", &phoneCallManager::speedCheckingObject);
  t.field("timer", &phoneCallManager::timer);
  t.field("playingMission", &phoneCallManager::playingMission);
  t.field("timerObject", &phoneCallManager::timerObject);
  t.field("missionTime", &phoneCallManager::missionTime);
  t.field("missionCompletePanel", &phoneCallManager::missionCompletePanel);
  t.field("missionOver", &phoneCallManager::missionOver);
  t.field("missionStart123", &phoneCallManager::missionStart123);
  t.field("id", &phoneCallManager::id);
  t.field("missionNameText", &phoneCallManager::missionNameText);
  t.method("onAccept", &phoneCallManager::onAccept);
  t.method("onDecline", &phoneCallManager::onDecline);
  t.method("onButtonClick", &phoneCallManager::onButtonClick);
  t.method("missionOverDone", &phoneCallManager::missionOverDone);
  t.method("missionCompleted", &phoneCallManager::missionCompleted);
  t.method("ActiveLevel", &phoneCallManager::ActiveLevel);
}

namespace {

void setAllActive(const std::vector<Ref<GameObject>>& objects, bool on) {
  for (const Ref<GameObject>& o : objects) setActive(o, on);
}

// Answering or turning down a call is one of the game's fixed advert moments.
void advertAfterCall(const World& world) {
  showInterstitialAndCheckTimer(world);
  writePref(keys::loadInterstitialAD, keys::kAdOwed);
}

}  // namespace

// ---------------------------------------------------------------- lifecycle

void phoneCallManager::awake() { instance = this; }

// Records each checkpoint's own flag before a mission can change it. It reads activeSelf and not
// the state in the hierarchy, so a route whose root is hidden still gives the right flags. A set
// without a route keeps an empty list, which holds the indexes of routeStart_ in step with
// levelsDatas.
void phoneCallManager::start() {
  reportBadSets();
  routeStart_.assign(levelsDatas.size(), {});
  for (size_t i = 0; i < levelsDatas.size(); ++i) {
    GameObject* route = levelsDatas[i].levelObject.get();
    if (!route) continue;
    for (CheckPoints* point : route->getComponentsInChildren<CheckPoints>(true))
      routeStart_[i].emplace_back(&point->gameObject(), point->gameObject().activeSelf());
  }
}

void phoneCallManager::update() {
  if (!oneTime) {
    // The wait stops at zero, so a call that is due is tried again each frame until the player
    // drives: with 0.01 s left and a 0.02 s frame, myFloat becomes 0 and stays there.
    myFloat = std::max(myFloat - world().deltaTime(), 0.f);
    if (myFloat <= 0.f && !playerOnFoot() && !levelsDatas.empty()) ring();
  }
  runCountdown();
}

void phoneCallManager::onDestroy() {
  // Another manager may already have put itself in instance through its awake(); clearing it then
  // would lose the live one.
  if (instance.get() == this) instance.reset();
}

// One line per fault, once: each is mended where the set is used, so the calls keep coming.
void phoneCallManager::reportBadSets() {
  if (levelsDatas.empty()) {
    Log::error("phone calls: the scene has no mission sets; no call will come");
    return;
  }
  if (levelsDatas.size() == 1)
    Log::error("phone calls: only one mission set ('{}'); every call offers it", levelsDatas[0].levelName);
  for (size_t i = 0; i < std::min<size_t>(levelsDatas.size(), 2); ++i) {
    const levelsData& set = levelsDatas[i];
    if (!set.levelObject)
      Log::error("phone calls: mission set {} ('{}') has no route; accepting it ends the call as a decline", i,
                 set.levelName);
    if (!set.spawnPoint)
      Log::warning("phone calls: mission set {} ('{}') has no spawn point; the car starts it where it is", i,
                   set.levelName);
    if (set.missionTime <= 0.f)
      Log::error("phone calls: mission set {} ('{}') has a time of {} s; it gets {} s", i, set.levelName,
                 set.missionTime, kFallbackMissionSeconds);
  }
}

// ---------------------------------------------------------------- the call

bool phoneCallManager::playerOnFoot() const {
  // Without a GameplayManager or a walker object the player counts as driving, so calls still come
  // in a scene without walking.
  const GameplayManager* driving = GameplayManager::instance.get();
  return driving && driving->walkerObject && driving->walkerObject->activeInHierarchy();
}

// Setting oneTime closes the countdown branch in update(), so this runs once per call; onDecline()
// or endMission() opens the branch again.
void phoneCallManager::ring() {
  setActive(mainObject, true);
  world().setTimeScale(kRingingTimeScale);
  ActiveLevel();
  oneTime = true;
  // The call is answered from the car: no getting out while it rings.
  setActive(carBtn, false);
}

void phoneCallManager::ActiveLevel() {
  const int stored = readPref(keys::ID);
  std::optional<int> next = missionSetAfter(stored);
  if (!next) {
    // Left alone, a stray value would freeze the turns on one set for good.
    Log::error("phone calls: the stored \"ID\" {} names no mission set (0 or 1); offering set 0", stored);
    next = 0;
  }
  // The choice is stored as soon as it is offered, so a declined call uses up its turn too. A
  // stray stored value is replaced by 0 here, which gives the next call a valid one to go on from.
  id = *next;
  writePref(keys::ID, id);
  if (const levelsData* set = offeredSet(); set && levelText) levelText->text = set->levelName;
}

// Returns a pointer into levelsDatas, null only when the list is empty; resetRoute() relies on
// getting an element of the list and not a copy. An id outside the list falls back to the first
// set: with one set present, id 1 gives index 0.
levelsData* phoneCallManager::offeredSet() {
  if (levelsDatas.empty()) return nullptr;
  return &levelsDatas[id >= 0 && size_t(id) < levelsDatas.size() ? size_t(id) : 0];
}

void phoneCallManager::onAccept() {
  levelsData* set = offeredSet();
  if (!set || !set->levelObject) {
    onDecline();  // nothing to drive (reported when the scene started)
    return;
  }
  world().setTimeScale(1.f);
  moveCarToStart(*set);
  // The flags go back before the route is shown, since an earlier run may have switched its
  // checkpoints off.
  resetRoute(*set);
  setActive(timerObject, true);
  setActive(set->levelObject, true);
  setAllActive(set->extraObjects, false);
  if (TimerScriptAD* adTimer = timerScript.get()) adTimer->startMission();
  if (VKS_UIDashboardDisplay* dashboard = uIDashboardDisplay.get()) dashboard->startMission();
  setActive(carBtn, false);
  setActive(speedCheckingObject, false);
  playingMission = true;
  // A time of zero or less would end the mission on its first countdown step, so the fallback
  // replaces it.
  missionTime = set->missionTime > 0.f ? set->missionTime : kFallbackMissionSeconds;
  run_ = Run::Driving;
  if (Text* name = missionNameText.get()) name->text = set->levelName;
  showMissionTime();  // the full time shows at once, not the last mission's end
  setActive(mainObject, false);
  setActive(missionStart123, true);
  advertAfterCall(world());
}

void phoneCallManager::onDecline() {
  world().setTimeScale(1.f);
  oneTime = false;
  playingMission = false;
  myFloat = kNextCallSeconds;
  setActive(mainObject, false);
  setActive(carBtn, true);
  advertAfterCall(world());
}

void phoneCallManager::moveCarToStart(const levelsData& set) {
  GameObject* car = playerCar.get();
  if (!car || !set.spawnPoint) return;
  const Transform& spawn = set.spawnPoint->transform();
  // The mission starts from a standstill, whatever speed the call found the car at.
  if (Car* driven = car->getComponent<Car>()) {
    driven->placeAt(spawn.position(), spawn.rotation());
    return;
  }
  car->transform().setPositionAndRotation(spawn.position(), spawn.rotation());
  if (Rigidbody* body = car->getComponent<Rigidbody>()) {
    body->setVelocity({});
    body->setAngularVelocity({});
  }
}

// The index is the distance from the first element, so the argument must refer into levelsDatas
// itself. A set added after start() has no recorded flags, and its checkpoints are left as they
// are.
void phoneCallManager::resetRoute(const levelsData& set) {
  const size_t index = size_t(&set - levelsDatas.data());
  if (index >= routeStart_.size()) return;
  for (const auto& [point, active] : routeStart_[index]) setActive(point, active);
}

Rigidbody* phoneCallManager::playerCarBody() const {
  GameObject* car = playerCar.get();
  return car ? car->getComponent<Rigidbody>() : nullptr;
}

// ---------------------------------------------------------------- the mission

void phoneCallManager::showMissionTime() {
  if (Text* label = timer.get()) label->text = missionTimeText(missionTime);
}

void phoneCallManager::runCountdown() {
  if (!playingMission) return;
  missionTime -= world().deltaTime();
  showMissionTime();
  // A completed mission cannot also run out behind its panel.
  if (missionTime <= 0.f && run_ != Run::Completed) {
    world().setTimeScale(kResultTimeScale);
    setActive(missionOver, true);
    run_ = Run::Over;
  }
}

// Only the Driving state can complete, so a repeated signal starts no second panel routine, and
// one that arrives after time has run out is ignored.
void phoneCallManager::missionCompleted() {
  if (run_ != Run::Driving) {
    Log::debug("phone calls: a last checkpoint passed with no mission to complete");
    return;
  }
  run_ = Run::Completed;
  setActive(timerObject, false);
  if (const levelsData* set = offeredSet()) setActive(set->levelObject, false);
  startRoutine(showCompletePanel());
}

// The set is looked up again after the wait, not held across it. It is still the same one: oneTime
// stays set until endMission(), so update() cannot ring a new call that changes id.
Routine phoneCallManager::showCompletePanel() {
  co_await WaitSeconds{kCompletePanelDelay};
  if (const levelsData* set = offeredSet()) setAllActive(set->extraObjects, true);
  setActive(missionCompletePanel, true);
  world().setTimeScale(kResultTimeScale);
}

// missionCompleted() has already hidden the route and showCompletePanel() has brought back the
// extra objects, so only the shared reset and the clock remain.
void phoneCallManager::onButtonClick() {
  endMission();
  world().setTimeScale(1.f);
}

// Running out of time leaves the route, the extra objects and the countdown display as they were
// while driving, so all three are put back here.
void phoneCallManager::missionOverDone() {
  if (const levelsData* set = offeredSet()) {
    setActive(set->levelObject, false);
    setAllActive(set->extraObjects, true);
  }
  endMission();
  setActive(timerObject, false);
}

// Back to waiting for the next call; the time scale is the caller's.
void phoneCallManager::endMission() {
  playingMission = false;
  oneTime = false;
  myFloat = kNextCallSeconds;
  run_ = Run::None;
  if (TimerScriptAD* adTimer = timerScript.get()) adTimer->missionCompleted();
  if (VKS_UIDashboardDisplay* dashboard = uIDashboardDisplay.get()) dashboard->missionCompleted();
  setActive(carBtn, true);
  setActive(speedCheckingObject, true);
}

}  // namespace qz
