/*
 * Runs a level from start to exit. On creation it mends the saved indexes, then start either
 * activates a free-mode car or sets up the mission: level object, objective, clock and car.
 * Countdown, fail volumes and finish line all go through settleOutcome, which lets the first
 * ending win; delayed steps then show the banner, freeze time and open the panel. The buttons
 * leave by loading a scene, with the save data carrying the level and car choice across.
 */
#include "level/controller/QZ_GameController.h"

#include <string>

#include "ads/AdMediation_Handler.h"
#include "ads/ad_flows.h"
#include "core/QZ_SaveData.h"
#include "core/currency.h"
#include "core/QZ_SoundManager.h"
#include "core/pref_keys.h"
#include "core/set_active.h"
#include "level/controller/DriftCoinSource.h"
#include "level/controller/DriftScorerReceiver.h"
#include "level/controller/level_countdown.h"
#include "level/controller/level_rules.h"
#include "level/missions/phoneCallManager.h"
#include "level/switch/GameplayManager.h"
#include "platform/audio/audio_mixer.h"
#include "platform/services/analytics.h"
#include "platform/services/log.h"
#include "platform/services/random.h"
#include "platform/vehicle/car.h"

namespace qz {

QZ_DESCRIBE(QZ_GameController) { QZ_GameController::describe(t); }

void QZ_GameController::describe(TypeBuilder<QZ_GameController>& t) {
  t.field("MainMenu", &QZ_GameController::MainMenu);
  t.field("players", &QZ_GameController::players);
  t.field("playableLevels", &QZ_GameController::playableLevels);
  t.field("levels", &QZ_GameController::levels);
  t.field("Game_Elements", &QZ_GameController::Game_Elements);
  t.field("LevelCompleteEvent", &QZ_GameController::LevelCompleteEvent);
  t.field("LevelFailedEvent", &QZ_GameController::LevelFailedEvent);
  t.field("LevelStartEvent", &QZ_GameController::LevelStartEvent);
  t.field("minutes", &QZ_GameController::minutes);
  t.field("seconds", &QZ_GameController::seconds);
  t.field("time", &QZ_GameController::time);
  t.field("isTimerEnabled", &QZ_GameController::isTimerEnabled);
  t.field("TimerPaused", &QZ_GameController::TimerPaused);
  t.field("LevelTime", &QZ_GameController::LevelTime);
  t.field("env", &QZ_GameController::env);
  describeSwitches(t);
  describeLevelExtras(t);
  t.field("ActivatePlayers", &QZ_GameController::ActivatePlayers);
  t.field("ActivatePlayers_1", &QZ_GameController::ActivatePlayers_1);
  t.field("WellDone", &QZ_GameController::WellDone);
  t.field("GameOn", &QZ_GameController::GameOn);
  t.field("Bravo", &QZ_GameController::Bravo);
  t.field("GameOnHa", &QZ_GameController::GameOnHa);
  t.field("RockAndRoll", &QZ_GameController::RockAndRoll);
  t.field("freeMode", &QZ_GameController::freeMode);
  t.field("freeModePlayer", &QZ_GameController::freeModePlayer);
  t.field("damagerFillBar", &QZ_GameController::damagerFillBar);
  t.field("damagePanel", &QZ_GameController::damagePanel);
  t.field("mySpeed", &QZ_GameController::mySpeed);
  t.field("vksCanvas", &QZ_GameController::vksCanvas);
  t.field("outcome", &QZ_GameController::outcome);

  t.method("levelCompleted", &QZ_GameController::levelCompleted);
  t.method("levelfail", &QZ_GameController::levelfail);
  t.method("gamePause", &QZ_GameController::gamePause);
  t.method("resume", &QZ_GameController::resume);
  t.method("NextBtn", &QZ_GameController::NextBtn);
  t.method("restart", &QZ_GameController::restart);
  t.method("mainMenu", &QZ_GameController::mainMenu);
  t.method("doubleRewardBtn", &QZ_GameController::doubleRewardBtn);
  t.method("showInterstitial", &QZ_GameController::showInterstitial);
  // GameTimer and levelComp are also scheduled by these names, so a rename must change the invoke,
  // invokeRepeating and cancelInvoke strings too.
  t.method("GameTimer", &QZ_GameController::GameTimer);
  t.method("levelComp", &QZ_GameController::levelComp);
  t.method("ActiveLevel", &QZ_GameController::ActiveLevel);
  t.method("activeLevelObjective", &QZ_GameController::activeLevelObjective);
  t.method("ActivePlayer", &QZ_GameController::ActivePlayer);
  t.method("checkLevelReward", &QZ_GameController::checkLevelReward);
  t.method("doubleTheReward", &QZ_GameController::doubleTheReward);
}

namespace {

QZ_SaveData& save() { return QZ_SaveData::Instance(); }

void showNumber(const Ref<Text>& label, int value) {
  if (label) label->text = std::to_string(value);
}

// The sign is tested before the cast, because -1 as a size_t would be a huge number.
bool inRange(int index, size_t count) { return index >= 0 && static_cast<size_t>(index) < count; }

// The phone-call missions move and freeze the car the player starts in.
void handToPhoneCalls(GameObject* car) {
  if (phoneCallManager* calls = phoneCallManager::instance.get(); calls && car) calls->playerCar = car;
}

// The drift scorer on a car, when the car has one.
DriftCoinSource* driftScorerOn(GameObject& car) { return car.getComponentInChildren<DriftCoinSource>(true); }

}  // namespace

// ---------------------------------------------------------------- lifecycle

void QZ_GameController::awake() {
  // Set in awake so that other components can already find the controller in their start.
  instance = this;
  setActive(env, true);
  mendStoredIndexes();
}

void QZ_GameController::mendStoredIndexes() {
  // Done when created, before any start(), so the finish line and the driving switch, which
  // index the same lists, see the mended values too.
  if (!freeMode) {
    // Free mode plays no numbered level, so only the car index is checked there.
    if (levels.empty()) {
      Log::error("level controller: the scene has no levels to play");
    } else if (!inRange(save().CurrentLevel, levels.size())) {
      Log::error("level controller: CurrentLevel {} names no level of this scene ({} levels); playing level 0",
                 save().CurrentLevel, levels.size());
      // The mended value goes into the save data itself: with 10 levels, a CurrentLevel of 10
      // becomes 0 for every later reader.
      save().CurrentLevel = 0;
    }
  }
  // The same saved index points into a different list in each mode, so it has to be checked
  // against the one in use.
  const auto& cars = freeMode ? freeModePlayer : players;
  if (!cars.empty() && !inRange(save().finalPlayer(), cars.size())) {
    Log::error("level controller: finalPlayer {} names no car of this scene ({} cars); driving car 0",
               save().finalPlayer(), cars.size());
    save().finalPlayer(0);
  }
}

void QZ_GameController::start() {
  if (freeMode) {
    const int chosen = save().finalPlayer();
    // Only the chosen car is switched on; the other free-mode cars are left as the scene has them,
    // unlike in ActivePlayer.
    if (inRange(chosen, freeModePlayer.size())) {
      const Ref<GameObject>& car = freeModePlayer[static_cast<size_t>(chosen)];
      setActive(car, true);
      handToPhoneCalls(car.get());
      if (car) handDriftScorer(ActivatePlayers_1.get(), *car);
    }
    checkSound();
  } else {
    // Has to come before the timer check below, because it copies isTimeBased into isTimerEnabled
    // and sets LevelTime.
    ActiveLevel();
    activeLevelObjective();
    LevelStartEvent.invoke();
    // The first tick is due without delay, then one follows each second until settleOutcome
    // cancels it.
    if (isTimerEnabled) invokeRepeating("GameTimer", 0.f, 1.f);
    sendLevelEvent("gamePlay_Mode_Level", "play");
    ActivePlayer();
    checkSound();
    if (QZ_SoundManager::instance) QZ_SoundManager::instance->allSoundsOff();
  }
  if (AdMediation_Handler::Instance) AdMediation_Handler::Instance->showingBanner();
}

void QZ_GameController::onDestroy() {
  // Leaves the slot alone when another controller has already taken it.
  if (instance.get() == this) instance.reset();
}

// ---------------------------------------------------------------- level start

Level_Data& QZ_GameController::currentLevel() {
  static Level_Data none;  // a scene without levels plays nothing (reported when created)
  // The caller gets a writable reference, so the placeholder is cleared on each call and earlier
  // writes cannot linger.
  if (levels.empty()) return none = Level_Data{};
  const int n = save().CurrentLevel;
  // Checked again because CurrentLevel can change after awake, as NextBtn does; a bad index falls
  // back to level 0.
  return levels[inRange(n, levels.size()) ? static_cast<size_t>(n) : 0];
}

// Keeps one level object and destroys the others, so another level can only be played by loading
// the scene again.
void QZ_GameController::ActiveLevel() {
  const int current = save().CurrentLevel;
  for (size_t i = 0; i < levels.size(); ++i) {
    if (static_cast<int>(i) == current)
      setActive(levels[i].LevelObject, true);
    else
      destroy(levels[i].LevelObject.get());
  }
  const Level_Data& l = currentLevel();
  isTimerEnabled = l.isTimeBased;
  setActive(Game_Elements.Timer, isTimerEnabled);
  // The countdown is held in seconds: 2 minutes 30 seconds becomes 150.
  LevelTime = static_cast<float>(l.Seconds + l.Minutes * 60);
  // Pausing and both ending panels set the time scale to 0, so a level sets it back to running
  // here.
  Time::setTimeScale(1.f);
  AudioMixer::setPaused(false);
}

void QZ_GameController::activeLevelObjective() {
  const Level_Data& l = currentLevel();
  // An empty text skips the voice clip as well as the panel.
  if (l.Objectives.empty()) return;
  setActive(Game_Elements.objectivePanel, true);
  if (AudioSource* voice = Game_Elements.audio.get()) {
    voice->clip = l.Audio;
    voice->play();
  }
  if (Game_Elements.objectiveText) Game_Elements.objectiveText->text = l.Objectives;
}

void QZ_GameController::ActivePlayer() {
  const int chosen = save().finalPlayer();
  for (size_t i = 0; i < players.size(); ++i) {
    GameObject* car = players[i].get();
    if (static_cast<int>(i) != chosen) {
      // Cars that were not chosen are removed for good, leaving null references in players, which
      // is why later code tests the pointer as well as the index.
      destroy(car);
      continue;
    }
    if (!car) continue;
    car->setActive(true);
    if (GameplayManager* driving = ActivatePlayers.get()) driving->currentPlayerCar = car->getComponent<Car>();
    handToPhoneCalls(car);
    handDriftScorer(ActivatePlayers_1.get(), *car);
    SetPlayerPosition(car, currentLevel().SpawnPoint.get());
  }
}

void QZ_GameController::SetPlayerPosition(GameObject* Player, GameObject* Position) {
  // Without a spawn point the car stays where the scene placed it.
  if (!Player || !Position) return;
  Player->transform().setPositionAndRotation(Position->transform().position(), Position->transform().rotation());
}

// ---------------------------------------------------------------- countdown and failure

void QZ_GameController::GameTimer() {
  if (TimerPaused) return;
  // The order of the two tests matters: settleOutcome records the loss and stops the clock, so it
  // may run only once the countdown reports its end.
  if (levelCountdownTick({LevelTime, minutes, seconds, time}, Game_Elements.Timer_txt.get()) &&
      settleOutcome(LevelOutcome::Failed))
    levelFailedSteps();  // running out of time sends no analytics event
}

void QZ_GameController::levelfail() {
  // A level that is already won stops here, so neither the failure steps nor the analytics event
  // follow.
  if (!settleOutcome(LevelOutcome::Failed)) return;
  levelFailedSteps();
  sendLevelEvent("levelfail_currentMode_Level", "levelfail");
}

bool QZ_GameController::settleOutcome(LevelOutcome ending) {
  // Only the opposite ending is refused. Failed after Playing passes, Failed after Failed passes
  // again, and Completed after Failed returns false.
  if (outcome != LevelOutcome::Playing && outcome != ending) {
    // The finish car rolling on into a fail volume, or the clock reaching zero before the
    // completion panel, must not turn a win into a loss (nor a late finish a loss into a win).
    Log::debug("level controller: level {} is already {}; it cannot be {} as well", save().CurrentLevel,
               outcome == LevelOutcome::Completed ? "won" : "lost", ending == LevelOutcome::Completed ? "won" : "lost");
    return false;
  }
  outcome = ending;
  cancelInvoke("GameTimer");  // the clock stops with the level
  return true;
}

void QZ_GameController::levelFailedSteps() {
  setActive(Game_Elements.levelFailedText, true);
  LevelFailedEvent.invoke();
  startRoutine(failureRoutine());
}

// The banner stands for a second while the world keeps moving; only then does time stop and the
// panel replace it.
Routine QZ_GameController::failureRoutine() {
  co_await WaitSeconds{1.f};
  setActive(vksCanvas, true);
  Time::setTimeScale(0.f);
  setActive(Game_Elements.levelFailedText, false);
  setActive(Game_Elements.LevelFailed, true);
}

// ---------------------------------------------------------------- completion

void QZ_GameController::levelCompleted() {
  // Settled before anything is paid or unlocked, so a lost level gives no reward.
  if (!settleOutcome(LevelOutcome::Completed)) return;
  checkLevelReward();
  sendLevelEvent("Completed_currentMode_Level", "complete");
  const int unlocked = save().Level();
  const int after = levelAfterCompletion(unlocked, save().CurrentLevel, playableLevels);
  // Level holds the unlocked progress, apart from CurrentLevel, and is written only when this win
  // changes it.
  if (after != unlocked) save().Level(after);
  LevelCompleteEvent.invoke();
  // levelComp then waits 4 seconds more, so the panel opens about 12 seconds after the win at
  // normal time scale.
  invoke("levelComp", 8.f);
}

void QZ_GameController::checkLevelReward() {
  const Level_Data& l = currentLevel();
  // A level without a reward hides both reward displays and the doubling button, then pays
  // nothing.
  if (!l.isRewardBase) {
    setActive(Game_Elements.gameCompleteRewardCoinsObj, false);
    setActive(Game_Elements.gameCompleteRewardGemsObj, false);
    setActive(Game_Elements.doubleRewardBtn, false);
    return;
  }
  if (l.coinReward <= 0) {
    setActive(Game_Elements.gameCompleteRewardCoinsObj, false);
  } else if (Game_Elements.levelCompleteReward) {
    showNumber(Game_Elements.levelCompleteReward, l.coinReward);
    // The base reward is paid at the moment of winning, well before the panel shows it;
    // doubleTheReward later adds only the extra part.
    save().addCoins(l.coinReward);
  }
  if (l.gemReward > 0 && Game_Elements.levelCompleteGem) {
    showNumber(Game_Elements.levelCompleteGem, l.gemReward);
    save().addGems(l.gemReward);
  }
}

void QZ_GameController::levelComp() {
  // The routine's wait begins together with the banner, which it takes down again.
  startRoutine(completionRoutine());
  if (QZ_SoundManager* sm = QZ_SoundManager::instance.get()) {
    sm->allSoundsOff();
    sm->LevelCompeleteSoundON();
  }
  setActive(Game_Elements.levelCompleteText, true);
}

Routine QZ_GameController::completionRoutine() {
  co_await WaitSeconds{4.f};
  const int chosen = save().finalPlayer();
  // The index is tested again after the wait; a missing car or one without a scorer pays no drift
  // coins.
  if (inRange(chosen, players.size()))
    if (GameObject* car = players[static_cast<size_t>(chosen)].get())
      if (DriftCoinSource* scorer = driftScorerOn(*car))
        save().addCoins(driftCoinPayment(scorer->driftCoins()));
  Time::setTimeScale(0.f);
  setActive(Game_Elements.levelCompleteText, false);
  if (QZ_SoundManager* sm = QZ_SoundManager::instance.get()) {
    sm->LevelCompeleteSoundOff();
    sm->playMainMenuSound();
  }
  setActive(Game_Elements.LevelComplete, true);
}

void QZ_GameController::doubleRewardBtn() {
  // The doubling is handed over as a callback and not done here, so it is up to the ad flow to
  // call it.
  showRewardedAdFor(*this, &QZ_GameController::doubleTheReward);
  checkSceneInterstitial(world());
}

void QZ_GameController::doubleTheReward() {
  // The doubled values stay in the record: a second video doubles them again.
  Level_Data& l = currentLevel();
  l.coinReward = currency::times(l.coinReward, 2);
  l.gemReward = currency::times(l.gemReward, 2);
  showNumber(Game_Elements.levelCompleteReward, l.coinReward);
  // Half of the doubled value is what the player has not had yet: a reward of 100 becomes 200 and
  // adds 100, and a second round becomes 400 and adds 200.
  save().addCoins(l.coinReward / 2);
  showNumber(Game_Elements.levelCompleteGem, l.gemReward);
  save().addGems(l.gemReward / 2);
  setActive(Game_Elements.doubleRewardBtn, false);
}

// ---------------------------------------------------------------- buttons

void QZ_GameController::gamePause() {
  Time::setTimeScale(0.f);
  setActive(Game_Elements.PauseMenu, true);
  sendLevelEvent("Pause_currentMode_Level", "Pause");
}

void QZ_GameController::resume() {
  // Always goes back to 1, not to the scale in force before the pause.
  Time::setTimeScale(1.f);
  setActive(Game_Elements.PauseMenu, false);
  sendLevelEvent("Resume_currentMode_Level", "Resume");
}

void QZ_GameController::NextBtn() {
  playBtnSound();
  // Stored before the scene is loaded again, because the new controller reads CurrentLevel in its
  // awake. The callback supplies a random index whose upper bound is excluded.
  save().CurrentLevel = nextLevelIndex(save().CurrentLevel, save().Level(), playableLevels,
                                       [](int lo, int hiExclusive) { return Random::range(lo, hiExclusive); });
  leaveThroughFakeLoading(SceneManager::activeScene().name());
}

void QZ_GameController::restart() {
  playBtnSound();
  // CurrentLevel is not touched, so the reloaded scene starts the same level.
  leaveThroughFakeLoading(SceneManager::activeScene().name());
}

void QZ_GameController::mainMenu() {
  playBtnSound();
  leaveThroughFakeLoading(sceneName(MainMenu));
}

void QZ_GameController::leaveThroughFakeLoading(std::string_view target) {
  // The pause menu and ending panels are left with time stopped, so it is set running before the
  // load begins.
  Time::setTimeScale(1.f);
  loadThroughFakeLoading(target);
}

void QZ_GameController::showInterstitial() {
  showInterstitialAndCheckTimer(world());
  // Written on every call, since no result of the ad call is looked at.
  writePref(keys::loadInterstitialAD, keys::kAdOwed);
}

void QZ_GameController::sendLevelEvent(std::string_view head, std::string_view tail) const {
  // The parts are joined without separators and the level counts from 0: pausing in level 3 sends
  // Pause_currentMode_Level3Pause.
  analytics().logEvent(std::string(head) + std::to_string(save().CurrentLevel) + std::string(tail));
}

}  // namespace qz
