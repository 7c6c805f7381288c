#pragma once
// Phone-call missions in the open world. Every so often the phone rings (time slows, the call
// panel names a mission); accepting puts the car at the mission's start, shows its route and
// starts its countdown; the route's last checkpoint completes it and running out of time ends it.
// Declining, completing or running out schedules the next call 50 s later. The two mission sets
// take turns from call to call, and the turn is kept under the preference key "ID".
//
// A call that comes due while the player is on foot waits until they are back behind the wheel,
// and the leave-car button (`carBtn`) is hidden while the phone rings as well as during the
// mission: a timed driving mission cannot start with the car parked somewhere behind them.
//
// Scene fields to set: `levelsDatas` (two sets: name, route root, spawn point, hidden objects,
// time), the call panel `mainObject` with `levelText`, the HUD countdown `timerObject` with
// `timer` (and `missionNameText`), the result panels `missionCompletePanel` and `missionOver`, the
// start countdown `missionStart123`, and `myFloat`, the seconds until the first call. The panels'
// buttons call `onAccept`, `onDecline`, `onButtonClick` and `missionOverDone`; the result panels'
// buttons also hide their panel (and the time-out one restores the time scale) by scene wiring.
#include <vector>

#include "level/missions/levelsData.h"
#include "platform/engine/component.h"
#include "platform/engine/ref.h"
#include "platform/reflect/reflect.h"

namespace qz {

class Rigidbody;
class Text;
class TimerScriptAD;
class VKS_UIDashboardDisplay;

class phoneCallManager : public Component {
 public:
  // The scene-wide single instance, set when created.
  static Ref<phoneCallManager> instance;

  std::vector<levelsData> levelsDatas;  // the mission sets; 0 and 1 are offered
  Ref<GameObject> mainObject;           // the incoming-call panel
  Ref<Text> levelText;                  // the offered mission's name
  Ref<GameObject> playerCar;            // the car the player drives (handed over at run time)
  float myFloat = 0.f;                  // seconds until the next call
  bool oneTime = false;                 // a call rings or a mission runs: no call is counted down
  Ref<TimerScriptAD> timerScript;
  Ref<VKS_UIDashboardDisplay> uIDashboardDisplay;
  Ref<GameObject> carBtn;               // hidden during a mission
  Ref<GameObject> speedCheckingObject;  // hidden during a mission
  Ref<Text> timer;                      // mission countdown text
  bool playingMission = false;
  Ref<GameObject> timerObject;          // the countdown display
  float missionTime = 0.f;              // seconds left in the running mission
  Ref<GameObject> missionCompletePanel;
  Ref<GameObject> missionOver;          // shown when the countdown has run out
  Ref<GameObject> missionStart123;      // start countdown, shown on accept
  int id = 0;                           // the offered or running set
  Ref<Text> missionNameText;            // the running mission's name on the HUD (may be absent)

  void awake() override;
  void start() override;
  void update() override;
  void onDestroy() override;

  // ---- buttons ----
  void onAccept();
  void onDecline();
  void onButtonClick();    // the mission-complete panel
  void missionOverDone();  // the mission-over panel
  // Called by the route's last checkpoint.
  void missionCompleted();
  // Chooses the set the ringing call offers and shows its name.
  void ActiveLevel();

  // The player car's rigid body, or null (the start countdown freezes it).
  Rigidbody* playerCarBody() const;

  static void describe(TypeBuilder<phoneCallManager>& t);

 private:
  enum class Run { None, Driving, Completed, Over };

  levelsData* offeredSet();
  void ring();
  bool playerOnFoot() const;
  void reportBadSets();
  void resetRoute(const levelsData& set);
  void moveCarToStart(const levelsData& set);
  void showMissionTime();
  void runCountdown();
  void endMission();
  Routine showCompletePanel();

  Run run_ = Run::None;
  // Each set's checkpoints with their active flags as the scene starts, so a set offered again
  // is driven from its first checkpoint.
  std::vector<std::vector<std::pair<Ref<GameObject>, bool>>> routeStart_;
};

}  // namespace qz
