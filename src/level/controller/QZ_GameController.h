#pragma once
// The one controller of a gameplay scene. In the mission scene it plays the level chosen in
// level selection: it keeps that level's objects and the chosen character's car (destroying the
// rest), places the car at the level's spawn point, shows and speaks the objective, runs the
// optional countdown, and ends the level. Completion pays the reward at once, unlocks the next
// level, shows the banner 8 s later and the panel, with time frozen, 4 s after that; failure shows
// the banner at once and the panel 1 s later. A level has one outcome: once won it can no longer
// be lost (the clock stops, fail volumes and the clock's zero no longer count) and once lost a
// late finish pays nothing. It also serves the pause, resume, next-level,
// restart, main-menu, double-reward and sound buttons. In the open world it runs in free mode
// and only activates the chosen character's free-roam car. In both modes the chosen car is the
// phone-call missions' player car when the scene has them.
//
// A stale or edited store may name a level or character the scene does not have: the controller
// logs it once and plays index 0 instead, writing the mended value back so that every other
// component of the scene reads the same one.
#include <string>
#include <vector>

#include "core/scene_flow.h"
#include "core/sound_switches.h"
#include "level/controller/Game_Dialogues.h"
#include "level/controller/Level_Data.h"
#include "platform/engine/callback_list.h"
#include "platform/engine/world.h"
#include "platform/reflect/reflect.h"
#include "platform/ui/image.h"

namespace qz {

class GameplayManager;

// How the level being played has ended so far.
enum class LevelOutcome { Playing, Completed, Failed };
QZ_ENUM(LevelOutcome, "Playing", "Completed", "Failed");

class QZ_GameController : public Component, public SoundSwitches {
 public:
  QZ_GameController() : SoundSwitches(Screen::Level) {}

  // The scene-wide single instance, set when created.
  static inline Ref<QZ_GameController> instance;

  Scenes MainMenu = Scenes::QZ_MainMenu;
  std::vector<Ref<GameObject>> players;  // one car per driver character
  int playableLevels = 0;
  std::vector<Level_Data> levels;  // indexed by CurrentLevel
  Game_Dialogues Game_Elements;
  CallbackList LevelCompleteEvent;
  CallbackList LevelFailedEvent;
  CallbackList LevelStartEvent;
  int minutes = 0;
  int seconds = 0;
  std::string time;  // the last countdown text shown
  bool isTimerEnabled = false;
  bool TimerPaused = false;  // holds the countdown tick
  float LevelTime = 0.f;     // seconds left
  Ref<GameObject> env;       // may be absent
  // soundOnBtn, soundOffBtn, MusicOnBtn, MusicOffBtn: from SoundSwitches.
  Ref<GameplayManager> ActivatePlayers;  // receives the chosen car
  // The race HUD, which receives the chosen car's drift scorer (see DriftScorerReceiver).
  Ref<Component> ActivatePlayers_1;
  // The drift scorer's combo popups, from the first band up.
  Ref<GameObject> WellDone;
  Ref<GameObject> GameOn;
  Ref<GameObject> Bravo;
  Ref<GameObject> GameOnHa;
  Ref<GameObject> RockAndRoll;
  bool freeMode = false;     // the open-world scene
  std::vector<Ref<GameObject>> freeModePlayer;
  Ref<Image> damagerFillBar;  // car health, driven by the car's damage logic
  Ref<GameObject> damagePanel;
  int mySpeed = 0;  // km/h as the dashboard shows it, written every frame by the dashboard
  Ref<GameObject> vksCanvas;  // the on-screen driving controls
  LevelOutcome outcome = LevelOutcome::Playing;

  void awake() override;
  void start() override;
  void onDestroy() override;

  // ---- level end (the finish and fail triggers call these) ----
  void levelCompleted();
  void levelfail();

  // ---- buttons ----
  void gamePause();
  void resume();
  void NextBtn();
  void restart();
  void mainMenu();
  void doubleRewardBtn();
  void showInterstitial();

  // ---- delayed calls by name ----
  void GameTimer();  // every second while the countdown runs
  void levelComp();  // 8 s after completion

  // ---- steps of the level start, in the order start() runs them ----
  void ActiveLevel();
  void activeLevelObjective();
  void ActivePlayer();
  void checkLevelReward();
  // Reward callback of the double-reward video.
  void doubleTheReward();

  // Puts `Player` at the position and rotation of `Position`.
  static void SetPlayerPosition(GameObject* Player, GameObject* Position);

  // The level being played (CurrentLevel, mended when the controller was created).
  Level_Data& currentLevel();

  static void describe(TypeBuilder<QZ_GameController>& t);

 private:
  Routine failureRoutine();
  Routine completionRoutine();
  // Settles the level's outcome and stops its clock; false (nothing to do) when the level has
  // already ended the other way.
  bool settleOutcome(LevelOutcome ending);
  void levelFailedSteps();
  void sendLevelEvent(std::string_view head, std::string_view tail) const;
  void mendStoredIndexes();
  static void leaveThroughFakeLoading(std::string_view target);
};

}  // namespace qz
