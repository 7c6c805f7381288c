#pragma once
// The scene-wide manager of driving and walking: spawns the chosen car, announces the race
// start, swaps between the car's controls and the character on foot, and runs a few gameplay
// HUD duties (pause, nitro with its limited uses, the speed-check panel, quit and restart).
//
// Later subsystems (phone missions, gadgets, race HUD, dog) are reached only when present.
#include "platform/engine/component.h"
#include "platform/engine/event.h"
#include "platform/engine/game_object.h"
#include "platform/engine/ref.h"
#include "platform/reflect/reflect.h"

namespace qz {

class Car;
class ChaseCamera;
class Image;
class Text;
class controllerCar;

class GameplayManager : public Component {
 public:
  // The scene-wide single instance, set when created.
  static Ref<GameplayManager> instance;

  float targetTime = 100.f;  // race time in seconds, copied to `timer` at start
  float timer = 0.f;         // race time the race HUD shows
  float targetScore3 = 10000.f;
  float targetScore2 = 5000.f;
  float targetScore1 = 2500.f;
  // The car the mission started with; the level controller writes it.
  Ref<Car> currentPlayerCar;

  // Raised once when the race starts.
  static inline Event<> OnRaceStarted;
  // Results for the race HUD: playerScore, playerCoins, targetScore1..3, bestScore1..3.
  static inline Event<float, float, float, float, float, float, float, float> OnRaceFinished;

  Ref<GameObject> walkerObject;  // the character on foot
  Ref<GameObject> walkerCamera;
  Ref<GameObject> vks_Camera;    // carries the chase camera
  Ref<GameObject> vks_Canvas;    // on-screen driving controls
  Ref<GameObject> staticCar;     // the parked car the character stands next to
  Ref<GameObject> activatedCar;  // the drivable car in use, or last used
  Ref<GameObject> carBtn;            // enters the parked car at hand
  Ref<GameObject> ControllercarBtn;  // re-enters the player's own car
  Ref<GameObject> data;
  Ref<GameObject> walkerData;
  Ref<GameObject> airEffect;  // handed to the exhausts of each car entered
  Ref<ChaseCamera> camFar;    // likewise
  bool mine = false;          // activate `data` and `walkerData` when created
  Ref<GameObject> dogController;  // shown while walking
  Ref<GameObject> ReachspeedCheckObject;
  Ref<Text> TargetReachspeedCheckText;
  Ref<Text> LowspeedCheckText;
  Ref<controllerCar> controller;  // the car being left
  Ref<Image> nosBar;  // nitro gauge: follows the driven car's nitro, and is read by the button
  Ref<Text> nosText;  // nitro uses left, or "AD"
  int NosCount = 0;

  void awake() override;
  void start() override;
  void update() override;
  void onDestroy() override;

  // ---- buttons ----
  void characterControllerActivated();    // leave the car and walk
  void characterControllerDeactivated();  // enter the parked car at hand
  void controllerCarAgainActivated();     // re-enter the player's own car
  void Pause();
  void Quit();
  void Restart();
  void activeNos();
  void CloseSpeedCheckPanel();
  // Reward of the nitro refill video.
  void ShowAd();

  void SpawnPlayer();
  // A car the player takes over: driven (body simulated, engine on), its abandoned-car countdown
  // stopped, its exhausts given the scene's air effect and camera.
  void takeOverCar(GameObject& car);

  static void describe(TypeBuilder<GameplayManager>& t);

 private:
  void showNosCount();
};

}  // namespace qz
