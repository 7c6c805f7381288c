/*
 * Swaps the player between driving and walking, and runs the scene's pause, nitro and panel
 * buttons. activatedCar links the two modes: leaving a car parks it and starts its checkActive
 * countdown, and getting back in reverses both. staticCar, which carDetector fills in, is the
 * other way into a car: its controllerObject makes a drivable copy and stores it in activatedCar,
 * and takeOverCar() then prepares that copy. The time scale is shared with the rest of the scene,
 * so Quit() and Restart() set it back to 1 before loading.
 */
#include "level/switch/GameplayManager.h"

#include <string>

#include "ads/ad_flows.h"
#include "core/QZ_SaveData.h"
#include "core/set_active.h"
#include "level/controller/QZ_GameController.h"
#include "level/switch/checkActive.h"
#include "level/switch/controllerCar.h"
#include "level/switch/controllerObject.h"
#include "platform/audio/audio_mixer.h"
#include "platform/engine/world.h"
#include "platform/physics/rigidbody.h"
#include "platform/services/analytics.h"
#include "platform/services/log.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "platform/vehicle/car.h"
#include "platform/vehicle/car_exhaust.h"
#include "platform/vehicle/chase_camera.h"
#include "platform/vehicle/vehicle_scene_manager.h"

namespace qz {

Ref<GameplayManager> GameplayManager::instance;

QZ_DESCRIBE(GameplayManager) { GameplayManager::describe(t); }

void GameplayManager::describe(TypeBuilder<GameplayManager>& t) {
  t.field("targetTime", &GameplayManager::targetTime);
  t.field("timer", &GameplayManager::timer);
  t.field("targetScore3", &GameplayManager::targetScore3);
  t.field("targetScore2", &GameplayManager::targetScore2);
  t.field("targetScore1", &GameplayManager::targetScore1);
  t.field("currentPlayerCar", &GameplayManager::currentPlayerCar);
  t.field("walkerObject", &GameplayManager::walkerObject);
  t.field("walkerCamera", &GameplayManager::walkerCamera);
  t.field("vks_Camera", &GameplayManager::vks_Camera);
  t.field("vks_Canvas", &GameplayManager::vks_Canvas);
  t.field("staticCar", &GameplayManager::staticCar);
  t.field("activatedCar", &GameplayManager::activatedCar);
  t.field("carBtn", &GameplayManager::carBtn);
  t.field("ControllercarBtn", &GameplayManager::ControllercarBtn);
  t.field("data", &GameplayManager::data);
  t.field("walkerData", &GameplayManager::walkerData);
  t.field("airEffect", &GameplayManager::airEffect);
  t.field("camFar", &GameplayManager::camFar);
  t.field("mine", &GameplayManager::mine);
  t.field("dogController", &GameplayManager::dogController);
  t.field("ReachspeedCheckObject", &GameplayManager::ReachspeedCheckObject);
  t.field("TargetReachspeedCheckText", &GameplayManager::TargetReachspeedCheckText);
  t.field("LowspeedCheckText", &GameplayManager::LowspeedCheckText);
  t.field("controller", &GameplayManager::controller);
  t.field("nosBar", &GameplayManager::nosBar);
  t.field("nosText", &GameplayManager::nosText);
  t.field("NosCount", &GameplayManager::NosCount);
  t.method("characterControllerActivated", &GameplayManager::characterControllerActivated);
  t.method("characterControllerDeactivated", &GameplayManager::characterControllerDeactivated);
  t.method("controllerCarAgainActivated", &GameplayManager::controllerCarAgainActivated);
  t.method("Pause", &GameplayManager::Pause);
  t.method("Quit", &GameplayManager::Quit);
  t.method("Restart", &GameplayManager::Restart);
  t.method("activeNos", &GameplayManager::activeNos);
  t.method("CloseSpeedCheckPanel", &GameplayManager::CloseSpeedCheckPanel);
  t.method("ShowAd", &GameplayManager::ShowAd);
  t.method("SpawnPlayer", &GameplayManager::SpawnPlayer);
}

namespace {

constexpr float kFullNitro = 100.f;

// Parks a car (kinematic, engine off) while the player walks, or hands it back to them.
void setCarDriven(GameObject& carObject, bool driven) {
  // The body named by the Car comes first; failing that, the one on the object itself is used.
  // Forces do not move a kinematic body, so a parked car stays where it was left.
  Car* car = carObject.getComponent<Car>();
  Rigidbody* body = car && car->rigid ? car->rigid.get() : carObject.getComponent<Rigidbody>();
  if (body) body->setIsKinematic(!driven);
  if (car) car->engineRunning = driven;
}

// Stops or starts the abandoned-car countdown, always from a full 30 s.
void setAbandoned(GameObject& carObject, bool abandoned) {
  // Both directions refill the count, so 12 s used up in one absence are not taken from the next.
  // A car without the component has no countdown.
  if (checkActive* check = carObject.getComponent<checkActive>()) {
    check->countStart = abandoned;
    check->count = 30.f;
  }
}

}  // namespace

// Restart() resets the clock but not the mixer, so a scene reloaded from a pause gets its sound
// back here.
void GameplayManager::awake() {
  world().setTimeScale(1.f);
  AudioMixer::setPaused(false);
  instance = this;
  if (mine) {
    setActive(data, true);
    setActive(walkerData, true);
  }
}

// The car is chosen before the event is raised, so listeners find the chosen one already active.
void GameplayManager::start() {
  timer = targetTime;
  SpawnPlayer();
  OnRaceStarted.raise();
  NosCount = 2;
}

// The gauge shows the driven car's nitro, so that the button's low-gauge rule (nitro off at 0.15
// or below) meets the real amount.
void GameplayManager::update() {
  Image* gauge = nosBar.get();
  const Car* car = VehicleSceneManager::playerCar();
  // NoS is full at 100 while the gauge runs from 0 to 1: an amount of 45 fills it to 0.45.
  if (gauge && car) gauge->setFillAmount(car->NoS / kFullNitro);
}

void GameplayManager::onDestroy() {
  if (instance.get() == this) instance.reset();
}

// Keeps the car whose index matches the saved choice and destroys the other candidates, so the
// saved number must be a valid index into players. The engine start goes through currentPlayerCar,
// which is not set here; while it is empty, no engine is started.
void GameplayManager::SpawnPlayer() {
  if (QZ_GameController* game = QZ_GameController::instance.get()) {
    const int chosen = QZ_SaveData::Instance().finalPlayer();
    for (size_t i = 0; i < game->players.size(); ++i) {
      GameObject* car = game->players[i].get();
      if (!car) continue;
      if (int(i) == chosen)
        car->setActive(true);
      else
        world().destroy(car);
    }
  }
  if (Car* car = currentPlayerCar.get()) car->startEngine();
}

void GameplayManager::takeOverCar(GameObject& car) {
  setCarDriven(car, true);
  setAbandoned(car, false);
  if (controllerCar* seat = car.getComponent<controllerCar>()) {
    for (const Ref<CarExhaust>& exhaust : seat->carExhausts) {
      if (!exhaust) continue;
      exhaust->AirEffect = airEffect;
      exhaust->camfar = camFar;
    }
  }
}

// The checks come before the first switch, so a car without a spawn point leaves the player
// driving with the controls intact. Once the walker is active, phoneCallManager holds back its
// calls.
void GameplayManager::characterControllerActivated() {
  // A free-roam start names no car yet: the one being left is the car the player drives.
  if (!activatedCar) {
    if (Car* driven = VehicleSceneManager::playerCar()) activatedCar = &driven->gameObject();
  }
  GameObject* car = activatedCar.get();
  controllerCar* seat = car ? car->getComponent<controllerCar>() : nullptr;
  if (!seat || !seat->characterSpawnObject) {
    Log::warning("GameplayManager: no car with a character spawn point to leave");
    return;
  }
  controller = seat;

  // The character stands upright, facing the spawn point's heading.
  const Transform& spawn = seat->characterSpawnObject->transform();
  // Only the yaw is taken over: a spawn point at (10, 90, 5) on a tilted car gives a character at
  // (0, 90, 0).
  if (GameObject* walker = walkerObject.get())
    walker->transform().setPositionAndRotation(spawn.position(), Quaternion::euler(0.f, spawn.eulerAngles().y, 0.f));
  setActive(walkerObject, true);
  setActive(walkerCamera, true);
  setActive(vks_Camera, false);
  setActive(vks_Canvas, false);

  setCarDriven(*car, false);
  setAbandoned(*car, true);
  setActive(dogController, true);
  analytics().logEvent("CharacterController_Activated");
}

void GameplayManager::characterControllerDeactivated() {
  controllerObject* parked = staticCar ? staticCar->getComponent<controllerObject>() : nullptr;
  if (!parked) {
    Log::warning("GameplayManager: no parked car at hand to enter");
    return;
  }
  setActive(vks_Camera, true);
  setActive(vks_Canvas, true);
  setActive(walkerObject, false);
  setActive(walkerCamera, false);

  // This has to come before takeOverCar(): it puts its new copy into activatedCar, so the next
  // line prepares that copy and not the car left earlier, whose countdown keeps running.
  parked->activateController();
  if (GameObject* car = activatedCar.get()) takeOverCar(*car);
  setActive(carBtn, false);
  showInterstitialAndCheckTimer(world());
  setActive(dogController, false);
  analytics().logEvent("CharacterController_Deactivate");
}

void GameplayManager::controllerCarAgainActivated() {
  GameObject* car = activatedCar.get();
  if (!car) {
    // Left alone too long: the car is gone, only parked cars remain.
    setActive(ControllercarBtn, false);
    return;
  }
  Car* driven = car->getComponent<Car>();
  setActive(vks_Camera, true);
  if (ChaseCamera* cam = vks_Camera ? vks_Camera->getComponent<ChaseCamera>() : nullptr) cam->setTarget(driven);
  setActive(walkerObject, false);
  setActive(walkerCamera, false);
  setActive(vks_Canvas, true);

  setCarDriven(*car, true);
  setAbandoned(*car, false);
  // update() and activeNos() ask VehicleSceneManager for the player's car, so it has to be told
  // which one is driven again.
  if (VehicleSceneManager* cars = VehicleSceneManager::instance(); cars && driven) cars->setActivePlayerVehicle(driven);
  showInterstitialAndCheckTimer(world());
  setActive(dogController, false);
  analytics().logEvent("CarController_Activated");
}

void GameplayManager::Pause() {
  // The time scale itself is the pause state, with no flag beside it. The exact comparison works
  // because pausing stores exactly 0.
  if (world().timeScale() == 0.f) {
    world().setTimeScale(1.f);
    AudioMixer::setPaused(false);
  } else {
    world().setTimeScale(0.f);
    AudioMixer::setPaused(true);
  }
  analytics().logEvent("GamePause");
}

void GameplayManager::Quit() {
  // Leaving a gameplay scene never carries a paused clock into the next one.
  world().setTimeScale(1.f);
  world().loadScene(0);
}

void GameplayManager::Restart() {
  world().setTimeScale(1.f);
  world().loadScene(world().activeScene().buildIndex());
  analytics().logEvent("GameRestart");
}

// The clock and the panel are put back even without a QZ_GameController; only the click sound and
// the advert depend on it.
void GameplayManager::CloseSpeedCheckPanel() {
  world().setTimeScale(1.f);
  setActive(ReachspeedCheckObject, false);
  if (QZ_GameController* game = QZ_GameController::instance.get()) {
    game->playBtnSound();
    game->showInterstitial();
  }
}

// While uses remain, a press switches nitro off at a gauge of 0.15 or less, starts it and spends a
// use at a full 100, and changes nothing in between, say at 60. With no uses left, a full tank
// offers the rewarded video instead.
void GameplayManager::activeNos() {
  Car* car = VehicleSceneManager::playerCar();
  if (!car) return;
  if (NosCount > 0) {
    if (nosBar && nosBar->fillAmount() <= 0.15f) {
      car->nosActive = false;
          return;
    }
    if (car->NoS >= kFullNitro) {
      car->nosActive = true;
      --NosCount;
      showNosCount();
    }
    return;
  }
  if (car->NoS >= kFullNitro) showRewardedAdFor(*this, &GameplayManager::ShowAd);
}

// Grants the reward and shows no advert itself: it refills the uses but does not start nitro,
// which takes another press.
void GameplayManager::ShowAd() {
  NosCount = 2;
  if (Text* label = nosText.get()) label->text = "2";
}

// At zero the label turns to "AD", in line with activeNos(), which then offers the video in place
// of nitro.
void GameplayManager::showNosCount() {
  if (Text* label = nosText.get()) label->text = NosCount > 0 ? std::to_string(NosCount) : "AD";
}

}  // namespace qz
