// The level controller: the rules of the countdown, unlocks, next level and coins, and a mission
// scene played through start, countdown, pause, completion, failure and the leaving buttons.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <utility>

#include "core/pref_keys.h"
#include "level/controller/DriftScorerReceiver.h"
#include "level/controller/level_fixture.h"
#include "level/controller/level_rules.h"
#include "level/switch/GameplayManager.h"
#include "platform/services/log.h"
#include "platform/services/random.h"
#include "platform/vehicle/car.h"

namespace qz::test {
namespace {

// ---------------------------------------------------------------- rules

TEST(LevelRules, TimerTextIsTwoDigitMinutesAndSeconds) {
  // Fractions are cut off and not rounded, so 59.9 shows 00:59. Minutes may grow past two digits,
  // since 6000 s is 100 minutes, and a negative time shows as zero.
  const std::pair<float, const char*> cases[] = {
      {90.f, "01:30"}, {19.f, "00:19"}, {0.f, "00:00"},   {59.9f, "00:59"},
      {600.f, "10:00"}, {3599.f, "59:59"}, {6000.f, "100:00"}, {-1.f, "00:00"},
  };
  for (const auto& [seconds, shown] : cases) EXPECT_EQ(levelTimeText(seconds), shown) << seconds;
}

TEST(LevelRules, TimerTurnsRedFromFifteenSecondsUntilZero) {
  // The test is on the raw seconds, above 0 and up to 15. At 15.5 the text already reads 00:15 but
  // the colour is still normal, and at 0.5 it is red although the text reads 00:00.
  const std::pair<float, bool> cases[] = {{16.f, false}, {15.5f, false}, {15.f, true}, {1.f, true},
                                          {0.5f, true},  {0.f, false},   {-1.f, false}};
  for (const auto& [seconds, red] : cases) EXPECT_EQ(timerShowsWarning(seconds), red) << seconds;
  EXPECT_EQ(timerWarningColor(), Color(1.f, 0.f, 0.f, 1.f));
}

TEST(LevelRules, OnlyTheNewestLevelUnlocksTheNextWhileWithinThePlayableLevels) {
  // current counts from zero and unlocked from one, so the newest level is the one where current +
  // 1 equals unlocked. Level 3 with 4 unlocked gives 5. The last playable level still raises 10 to
  // 11, but 11 is already above the 10 playable levels, so it goes no further.
  struct Case {
    int unlocked, current, playable, after;
  } const cases[] = {
      {4, 3, 10, 5},    // the newest level
      {4, 1, 10, 4},    // a replay of an older one
      {10, 9, 10, 11},  // the last playable level still counts
      {11, 10, 10, 11}, // already past the playable levels
      {1, 0, 6, 2},     // a fresh install's first level
  };
  for (const auto& c : cases)
    EXPECT_EQ(levelAfterCompletion(c.unlocked, c.current, c.playable), c.after)
        << c.unlocked << " " << c.current << " " << c.playable;
}

TEST(LevelRules, NextLevelIsTheFollowingOneUntilEverythingIsUnlockedOrTheLastIsPlayed) {
  // Two conditions lead to a random pick: unlocked has reached playable, as in {3, 10, 10}, or
  // current is the last index, as in {9, 5, 10}. With {8, 9, 10} neither holds, so level 9
  // follows.
  struct Case {
    int current, unlocked, playable;
    bool random;  // else current + 1
  } const cases[] = {
      {3, 5, 10, false}, {3, 10, 10, true}, {9, 5, 10, true}, {8, 9, 10, false}, {0, 1, 6, false}, {5, 6, 6, true},
  };
  for (const auto& c : cases) {
    // The picker is passed in, so the test can record the bounds it was asked for. Its answer, 77,
    // is no valid level in these cases, so seeing it proves that the result came from the picker.
    std::vector<std::pair<int, int>> asked;
    const int next = nextLevelIndex(c.current, c.unlocked, c.playable, [&](int lo, int hi) {
      asked.emplace_back(lo, hi);
      return 77;
    });
    if (c.random) {
      EXPECT_EQ(next, 77) << c.current << " " << c.unlocked;
      ASSERT_EQ(asked.size(), 1u);
      // The upper bound is exclusive, so with 10 levels the call is (0, 9) and the last index, 9,
      // cannot be drawn.
      EXPECT_EQ(asked[0], std::make_pair(0, c.playable - 1)) << "0 to playable - 2 inclusive";
    } else {
      EXPECT_EQ(next, c.current + 1) << c.current << " " << c.unlocked;
      EXPECT_TRUE(asked.empty());
    }
  }
}

TEST(LevelRules, DriftCoinsPayATenthOfTheWholeCoins) {
  // The fraction is dropped first and a whole-number division by ten follows: 379.8 becomes 379
  // and pays 37. Fewer than ten whole coins pay nothing.
  const std::pair<float, int> cases[] = {{379.8f, 37}, {9.9f, 0}, {10.f, 1}, {0.f, 0}, {19.99f, 1}, {1000.f, 100}};
  for (const auto& [banked, paid] : cases) EXPECT_EQ(driftCoinPayment(banked), paid) << banked;
}

// ---------------------------------------------------------------- level start

using LevelControllerTest = LevelFixture;

TEST_F(LevelControllerTest, StartKeepsTheChosenLevelAndCarAndDestroysTheRest) {
  QZ_SaveData::Instance().CurrentLevel = 1;
  QZ_SaveData::Instance().finalPlayer(2);
  // Three levels and four cars, with level 1 and car 2 chosen, so mixing up the two indices would
  // show in the checks.
  enterMission({{}, {.Objectives = "Reach the harbour"}, {}}, 4);
  world.frame(kStep);
  world.frame(kStep);

  EXPECT_EQ(QZ_GameController::instance.get(), gc);
  // These references turn false once their object is destroyed, which tells a removed level from
  // one that is merely hidden.
  ASSERT_TRUE(levelRoots[1]);
  EXPECT_TRUE(levelRoots[1]->activeInHierarchy());
  EXPECT_FALSE(levelRoots[0]);
  EXPECT_FALSE(levelRoots[2]);
  for (int i : {0, 1, 3}) EXPECT_FALSE(cars[size_t(i)]) << "car " << i;
  ASSERT_TRUE(cars[2]);
  EXPECT_TRUE(cars[2]->activeInHierarchy());
  // The spawn point goes with the level and not with the car, so car 2 stands at spawn 1 and takes
  // over its heading as well.
  EXPECT_EQ(cars[2]->transform().position(), spawns[1]->transform().position());
  EXPECT_NEAR(cars[2]->transform().eulerAngles().y, 90.f, 1e-3f);

  EXPECT_TRUE(active(gc->Game_Elements.objectivePanel));
  EXPECT_EQ(text(gc->Game_Elements.objectiveText), "Reach the harbour");
  EXPECT_FALSE(active(gc->Game_Elements.Timer)) << "an untimed level hides the timer";
  EXPECT_EQ(events("gamePlay_Mode_Level1play"), 1);
}

TEST_F(LevelControllerTest, TheChosenCarIsHandedToTheDrivingSwitch) {
  QZ_SaveData::Instance().finalPlayer(1);
  std::vector<Car*> bodies;
  // The callback edits the controller before its first frame, which is when the chosen car is
  // handed over.
  enterMission({{}}, 2, [&](QZ_GameController& c) {
    for (auto& car : c.players) bodies.push_back(car->addComponent<Car>());
    c.ActivatePlayers = world.createObject("GameplayManager")->addComponent<GameplayManager>();
  });
  world.frame(kStep);
  ASSERT_TRUE(gc->ActivatePlayers);
  EXPECT_EQ(gc->ActivatePlayers->currentPlayerCar.get(), bodies[1]);
}

// A race HUD stand-in that records the drift scorer it is given.
class ReceivedScorer final : public Component, public DriftScorerReceiver {
 public:
  Component* scorer = nullptr;
  void receiveDriftScorer(Component& s) override { scorer = &s; }
};

TEST_F(LevelControllerTest, TheChosenCarsDriftScorerIsHandedToTheRaceHud) {
  QZ_SaveData::Instance().finalPlayer(1);
  std::vector<BankedDriftCoins*> scorers;
  ReceivedScorer* hud = nullptr;
  enterMission({{}}, 2, [&](QZ_GameController& c) {
    // Each car gets a scorer of its own, so the check can tell the chosen car's from the other
    // one.
    for (auto& car : c.players) scorers.push_back(car->addComponent<BankedDriftCoins>());
    hud = world.createObject("RaceHud")->addComponent<ReceivedScorer>();
    c.ActivatePlayers_1 = hud;
  });
  world.frame(kStep);
  EXPECT_EQ(hud->scorer, scorers[1]);
}

TEST_F(LevelControllerTest, AStaleStoreFallsBackToIndexZeroWithOneError) {
  // Two levels and three cars are built, so in each failing case one index is out of range and the
  // other is fine. The last case takes the highest valid index of both and must log no error.
  struct Case {
    int level, player;
    const char* reported;  // the fragment of the one error, or nullptr for none
  } const cases[] = {
      {7, 0, "CurrentLevel 7"}, {-1, 1, "CurrentLevel -1"}, {1, 9, "finalPlayer 9"}, {0, -3, "finalPlayer -3"},
      {1, 2, nullptr},
  };
  for (const auto& c : cases) {
    reset();
    QZ_SaveData::Instance().CurrentLevel = c.level;
    QZ_SaveData::Instance().finalPlayer(c.player);
    // Only the bad index falls back: level 1 with player 9 keeps level 1 and takes car 0.
    const int wantLevel = c.level >= 0 && c.level < 2 ? c.level : 0;
    const int wantCar = c.player >= 0 && c.player < 3 ? c.player : 0;
    // Capturing starts before the scene is entered, so errors raised during entry or start are
    // counted too.
    LogCapture log;
    enterMission({{}, {}}, 3);
    world.frame(kStep);
    world.frame(kStep);

    int errors = 0;
    for (const auto& line : log.lines()) errors += line.level == LogLevel::Error;
    EXPECT_EQ(errors, c.reported ? 1 : 0) << c.level << " " << c.player;
    if (c.reported) {
      EXPECT_TRUE(log.contains(c.reported)) << c.reported;
    }
    // The fallback is written back to the save, so later readers of the store get the corrected
    // index as well.
    EXPECT_EQ(QZ_SaveData::Instance().CurrentLevel, wantLevel);
    EXPECT_EQ(QZ_SaveData::Instance().finalPlayer(), wantCar);
    ASSERT_TRUE(levelRoots[size_t(wantLevel)]);
    EXPECT_TRUE(levelRoots[size_t(wantLevel)]->activeInHierarchy());
    ASSERT_TRUE(cars[size_t(wantCar)]);
    EXPECT_TRUE(cars[size_t(wantCar)]->activeInHierarchy());
    EXPECT_EQ(events("gamePlay_Mode_Level" + std::to_string(wantLevel) + "play"), 1);
  }
}

TEST_F(LevelControllerTest, FreeModeOnlyActivatesTheChosenFreeRoamCar) {
  QZ_SaveData::Instance().finalPlayer(1);
  std::vector<GameObject*> free;
  // A five-second limit inside a ten-second run: if the countdown ran in free mode, the failure
  // text would have time to appear.
  enterMission({{.isTimeBased = true, .Seconds = 5}}, 2, [&](QZ_GameController& c) {
    c.freeMode = true;
    for (int i = 0; i < 3; ++i) {
      GameObject* o = world.createObject("Free" + std::to_string(i));
      // The free-roam cars start hidden, so an active one can only have been switched on by the
      // controller.
      o->setActive(false);
      free.push_back(o);
      c.freeModePlayer.push_back(o);
    }
  });
  run(10.f);
  EXPECT_TRUE(free[1]->activeInHierarchy());
  EXPECT_FALSE(free[0]->activeInHierarchy());
  EXPECT_FALSE(free[2]->activeInHierarchy());
  EXPECT_TRUE(cars[0] && cars[1]) << "free mode leaves the mission cars alone";
  EXPECT_FALSE(active(gc->Game_Elements.levelFailedText)) << "no countdown in free mode";
  EXPECT_EQ(events("gamePlay_Mode_Level0play"), 0);
}

// ---------------------------------------------------------------- countdown

TEST_F(LevelControllerTest, CountdownTurnsRedAtFifteenAndFailsOnTheTickThatShowsZero) {
  // The start frame already takes one second off, so a level of 20 s first shows 00:19 and reaches
  // zero 19 s after the start, not 20.
  enterMission({{.isTimeBased = true, .Minutes = 0, .Seconds = 20}}, 1);
  world.frame(kStep);  // start: the first tick runs at once
  const Ref<Text>& label = gc->Game_Elements.Timer_txt;
  EXPECT_TRUE(active(gc->Game_Elements.Timer));
  EXPECT_EQ(text(label), "00:19");
  EXPECT_NE(label->color, timerWarningColor());

  // Ticks come every second after the start frame: 00:16 three seconds on, red from 00:15.
  run(3.f);
  EXPECT_EQ(text(label), "00:16");
  EXPECT_NE(label->color, timerWarningColor());
  run(1.f);
  EXPECT_EQ(text(label), "00:15");
  EXPECT_EQ(label->color, timerWarningColor());

  // Stops one step short of the 19 s mark, so that the next single step must bring the last tick.
  // A change that moves the ticks by even one frame shows up here.
  run(14.875f);
  EXPECT_EQ(text(label), "00:01");
  EXPECT_FALSE(active(gc->Game_Elements.levelFailedText));
  run(kStep);  // 19 s after the start: the tick that shows 00:00 fails the level
  EXPECT_EQ(text(label), "00:00");
  EXPECT_EQ(gc->minutes, 0);
  EXPECT_EQ(gc->seconds, 0);
  EXPECT_TRUE(active(gc->Game_Elements.levelFailedText));
  EXPECT_FALSE(active(gc->Game_Elements.LevelFailed));
  // Time has to keep running at this point, because the panel follows one second of game time
  // later. It is stopped only when the panel is up.
  EXPECT_FLOAT_EQ(world.timeScale(), 1.f);

  run(0.875f);
  EXPECT_FALSE(active(gc->Game_Elements.LevelFailed));
  run(kStep);  // the panel, one second later
  EXPECT_TRUE(active(gc->Game_Elements.LevelFailed));
  EXPECT_FALSE(active(gc->Game_Elements.levelFailedText));
  EXPECT_TRUE(active(gc->vksCanvas));
  EXPECT_FLOAT_EQ(world.timeScale(), 0.f);
  EXPECT_EQ(events("levelfail_currentMode_Level0levelfail"), 0) << "running out of time sends no event";
}

TEST_F(LevelControllerTest, TheClockStopsAtZeroSoTheFailurePanelNeverShowsANegativeTime) {
  enterMission({{.isTimeBased = true, .Minutes = 0, .Seconds = 3}}, 1);
  run(2.f + kStep);  // ticks at 0, 1, 2: 00:02, 00:01, 00:00
  EXPECT_EQ(text(gc->Game_Elements.Timer_txt), "00:00");
  EXPECT_TRUE(active(gc->Game_Elements.levelFailedText));
  // The repeating call itself must be cancelled. Ignoring its result would leave a clock that
  // still ticks behind the failure.
  EXPECT_FALSE(gc->isInvoking("GameTimer"));
  run(1.f);  // the failure panel, and the second that a further tick would have taken
  EXPECT_TRUE(active(gc->Game_Elements.LevelFailed));
  EXPECT_EQ(text(gc->Game_Elements.Timer_txt), "00:00");
  EXPECT_FLOAT_EQ(gc->LevelTime, 0.f);
}

// A level has one outcome. Each case ends the level one way at `first`, then tries the other
// (a fail volume, the clock at zero, or a late finish) and looks at what the player is shown.
TEST_F(LevelControllerTest, AWonLevelCannotBeLostNorALostOneWon) {
  enum class End { Finish, FailVolume, Clock };
  struct Case {
    const char* name;
    End first, then;
    bool won;
  };
  const Case cases[] = {
      {"finish, then the finishing car rolls into a fail volume", End::Finish, End::FailVolume, true},
      {"finish with 11 s left, then the clock would reach zero", End::Finish, End::Clock, true},
      {"fail volume, then the car slides over the finish line", End::FailVolume, End::Finish, false},
      {"clock at zero, then the finish line a moment later", End::Clock, End::Finish, false},
  };
  for (const Case& c : cases) {
    reset();
    analyticsRecorder().clear();
    QZ_SaveData& save = QZ_SaveData::Instance();
    save.CurrentLevel = 0;
    // Level 0 is the newest one here and the purse is empty, so a win shows as level 2 and 1000
    // coins, and a loss leaves 1 and 0.
    save.Level(1);
    save.Coins(0);
    enterMission({{.isTimeBased = true, .Minutes = 0, .Seconds = 20, .isRewardBase = true, .coinReward = 1000}}, 1);
    world.frame(kStep);
    // The clock has no call of its own, so this way of ending is a wait. From a fresh start the 19
    // s land on zero, and after a finish with 11 s left they run well past it.
    auto end = [&](End how) {
      if (how == End::Finish) gc->levelCompleted();
      if (how == End::FailVolume) gc->levelfail();
      if (how == End::Clock) run(19.f);  // to the tick that shows 00:00
    };
    // Ticks at 0 to 8 s take nine seconds off, which leaves 11 of the 20. When the clock is to end
    // the level first there is no head start, or the 19 s would overshoot.
    run(c.first == End::Clock ? 0.f : 8.f);
    end(c.first);
    // The text is kept from the moment of the first ending, and the second ending and the long
    // wait must not change it.
    const std::string shown = text(gc->Game_Elements.Timer_txt);
    end(c.then);
    // Long enough for either result to show fully: the completion panel takes 8 + 4 s and the
    // failure panel one second.
    run(12.f);
    EXPECT_EQ(gc->outcome, c.won ? LevelOutcome::Completed : LevelOutcome::Failed) << c.name;
    EXPECT_EQ(active(gc->Game_Elements.LevelComplete), c.won) << c.name;
    EXPECT_EQ(active(gc->Game_Elements.LevelFailed), !c.won) << c.name;
    EXPECT_EQ(active(gc->Game_Elements.levelFailedText), false) << c.name;
    EXPECT_EQ(events("Completed_currentMode_Level0complete"), c.won ? 1 : 0) << c.name;
    // The failure event belongs to the fail volume. A level lost on the clock is lost without it.
    EXPECT_EQ(events("levelfail_currentMode_Level0levelfail"), !c.won && c.first == End::FailVolume ? 1 : 0)
        << c.name;
    EXPECT_EQ(save.Coins(), c.won ? 1000 : 0) << c.name;
    EXPECT_EQ(save.Level(), c.won ? 2 : 1) << c.name;
    EXPECT_FALSE(gc->isInvoking("GameTimer")) << c.name << ": the clock stops with the level";
    EXPECT_EQ(text(gc->Game_Elements.Timer_txt), shown) << c.name;
  }
}

TEST_F(LevelControllerTest, AnUntimedLevelNeverFailsOnTheClock) {
  // The seconds are filled in although the level is untimed, so isTimeBased alone must keep the
  // clock off.
  enterMission({{.isTimeBased = false, .Minutes = 0, .Seconds = 3}}, 1);
  run(30.f);
  EXPECT_FALSE(gc->isTimerEnabled);
  EXPECT_FALSE(gc->isInvoking("GameTimer"));
  EXPECT_FALSE(active(gc->Game_Elements.levelFailedText));
  EXPECT_FALSE(active(gc->Game_Elements.LevelFailed));
}

TEST_F(LevelControllerTest, PauseHoldsTheCountdownAndTimerPausedSkipsTicks) {
  enterMission({{.isTimeBased = true, .Minutes = 1, .Seconds = 30}}, 1);
  run(5.f);  // ticks at 0..4: 89..85
  EXPECT_EQ(text(gc->Game_Elements.Timer_txt), "01:25");

  gc->gamePause();
  EXPECT_TRUE(active(gc->Game_Elements.PauseMenu));
  EXPECT_FLOAT_EQ(world.timeScale(), 0.f);
  // The steps go on but the time scale is 0, so the ticks, which follow game time, do not come
  // due.
  run(10.f);
  EXPECT_EQ(text(gc->Game_Elements.Timer_txt), "01:25");
  gc->resume();
  EXPECT_FALSE(active(gc->Game_Elements.PauseMenu));
  // Two more ticks after resuming take 85 to 83, so none of the ten paused seconds is made up.
  run(2.f);
  EXPECT_EQ(text(gc->Game_Elements.Timer_txt), "01:23");
  EXPECT_EQ(events("Pause_currentMode_Level0Pause"), 1);
  EXPECT_EQ(events("Resume_currentMode_Level0Resume"), 1);

  // A separate switch from the pause menu: the time scale stays at 1, and LevelTime must still
  // hold at 83.
  gc->TimerPaused = true;
  run(3.f);
  EXPECT_FLOAT_EQ(gc->LevelTime, 83.f);
}

// ---------------------------------------------------------------- completion

TEST_F(LevelControllerTest, CompletionPaysAtOnceShowsTheBannerAfterEightAndThePanelFourLater) {
  QZ_SaveData& save = QZ_SaveData::Instance();
  save.CurrentLevel = 2;
  // Level 2 counted from zero is the third level, so with 3 unlocked it is the newest one and
  // completing it unlocks the fourth.
  save.Level(3);
  save.Coins(100);
  save.Gems(4);
  Ref<BankedDriftCoins> drift;
  enterMission({{}, {}, {.isRewardBase = true, .coinReward = 500, .gemReward = 3}, {}}, 1,
               [&](QZ_GameController&) { drift = cars[0]->addComponent<BankedDriftCoins>(); });
  world.frame(kStep);
  // The coins are banked before completion but stay with the scorer until the panel opens, so the
  // save must not include them earlier.
  drift->coins = 379.8f;

  gc->levelCompleted();
  EXPECT_EQ(save.Coins(), 600);
  EXPECT_EQ(save.Gems(), 7);
  EXPECT_EQ(text(gc->Game_Elements.levelCompleteReward), "500");
  EXPECT_EQ(text(gc->Game_Elements.levelCompleteGem), "3");
  EXPECT_EQ(save.Level(), 4);
  EXPECT_EQ(events("Completed_currentMode_Level2complete"), 1);

  // Together with the next step this makes exactly 8 s, so the banner is checked on the last frame
  // without it and the first frame with it.
  run(7.875f);
  EXPECT_FALSE(active(gc->Game_Elements.levelCompleteText));
  run(kStep);  // 8 s
  EXPECT_TRUE(active(gc->Game_Elements.levelCompleteText));
  EXPECT_FALSE(active(gc->Game_Elements.LevelComplete));
  run(3.875f);
  EXPECT_FALSE(active(gc->Game_Elements.LevelComplete));
  EXPECT_EQ(save.Coins(), 600) << "drift coins are paid with the panel";
  run(kStep);  // 12 s
  EXPECT_TRUE(active(gc->Game_Elements.LevelComplete));
  EXPECT_FALSE(active(gc->Game_Elements.levelCompleteText));
  EXPECT_FLOAT_EQ(world.timeScale(), 0.f);
  // 379.8 banked coins pay 37 on top of the 600 already saved.
  EXPECT_EQ(save.Coins(), 637);
}

TEST_F(LevelControllerTest, ReplayingAnOlderLevelLeavesLevelAlone) {
  QZ_SaveData::Instance().CurrentLevel = 0;
  QZ_SaveData::Instance().Level(3);
  enterMission({{}, {}, {}}, 1);
  world.frame(kStep);
  gc->levelCompleted();
  EXPECT_EQ(QZ_SaveData::Instance().Level(), 3);
}

TEST_F(LevelControllerTest, RewardRowsFollowTheLevelRecord) {
  // Without isRewardBase the amounts are ignored, and a zero amount hides its own row. In the last
  // case the coin label is gone: the 500 coins are not paid, while the gems are, and both rows and
  // the double button still show.
  struct Case {
    Level_Data setup;
    bool removeCoinLabel;
    int coins, gems;
    bool coinRow, gemRow, doubleBtn;
  } const cases[] = {
      {{.isRewardBase = false, .coinReward = 500, .gemReward = 5}, false, 0, 0, false, false, false},
      {{.isRewardBase = true, .coinReward = 0, .gemReward = 5}, false, 0, 5, false, true, true},
      {{.isRewardBase = true, .coinReward = 500, .gemReward = 0}, false, 500, 0, true, true, true},
      {{.isRewardBase = true, .coinReward = 500, .gemReward = 2}, true, 0, 2, true, true, true},
  };
  for (const auto& c : cases) {
    reset();
    enterMission({c.setup}, 1);
    if (c.removeCoinLabel) destroy(gc->Game_Elements.levelCompleteReward.get());
    for (const auto* row : {&gc->Game_Elements.gameCompleteRewardCoinsObj, &gc->Game_Elements.gameCompleteRewardGemsObj,
                            &gc->Game_Elements.doubleRewardBtn})
      (*row)->setActive(true);
    world.frame(kStep);
    gc->levelCompleted();
    EXPECT_EQ(QZ_SaveData::Instance().Coins(), c.coins);
    EXPECT_EQ(QZ_SaveData::Instance().Gems(), c.gems);
    // activeSelf reads the row's own flag, because the completion panel itself comes up only
    // later.
    EXPECT_EQ(gc->Game_Elements.gameCompleteRewardCoinsObj->activeSelf(), c.coinRow);
    EXPECT_EQ(gc->Game_Elements.gameCompleteRewardGemsObj->activeSelf(), c.gemRow);
    EXPECT_EQ(gc->Game_Elements.doubleRewardBtn->activeSelf(), c.doubleBtn);
  }
}

TEST_F(LevelControllerTest, DoubleRewardPaysTheRewardAgainAfterTheVideo) {
  RecordingAdProvider& ads = addAdService();
  ads.ready[size_t(AdFormat::Rewarded)] = true;
  enterMission({{.isRewardBase = true, .coinReward = 500, .gemReward = 0}}, 1);
  world.frame(kStep);
  gc->levelCompleted();
  EXPECT_EQ(QZ_SaveData::Instance().Coins(), 500);

  gc->doubleRewardBtn();
  EXPECT_EQ(QZ_SaveData::Instance().Coins(), 500) << "nothing before the reward";
  ASSERT_TRUE(AdMediation_Handler::NotifyReward);
  // The test calls the stored callback in place of the advert network. This is the moment the
  // second 500 is paid.
  AdMediation_Handler::NotifyReward();
  EXPECT_EQ(QZ_SaveData::Instance().Coins(), 1000);
  EXPECT_EQ(text(gc->Game_Elements.levelCompleteReward), "1000");
  EXPECT_EQ(QZ_SaveData::Instance().Gems(), 0);
  // The button goes away after one use, which matters because the record now holds 1000 and
  // another round would pay that sum.
  EXPECT_FALSE(gc->Game_Elements.doubleRewardBtn->activeSelf());
  EXPECT_EQ(gc->levels[0].coinReward, 1000) << "the doubled value stays in the record";
}

TEST_F(LevelControllerTest, DoubleRewardWithoutAnAdServiceDoesNothing) {
  enterMission({{.isRewardBase = true, .coinReward = 500}}, 1);
  world.frame(kStep);
  gc->levelCompleted();
  // The callback is static and may be left over from an earlier scene, so it is cleared first.
  // Finding it still empty then proves that the button set nothing.
  AdMediation_Handler::NotifyReward = nullptr;
  gc->doubleRewardBtn();
  EXPECT_FALSE(AdMediation_Handler::NotifyReward);
  EXPECT_EQ(QZ_SaveData::Instance().Coins(), 500);
}

// ---------------------------------------------------------------- leaving

TEST_F(LevelControllerTest, LeavingButtonsRestoreTimeAndGoThroughFakeLoading) {
  struct Case {
    // Lambdas without captures convert to a plain function pointer, so each button fits into the
    // table.
    void (*press)(QZ_GameController&);
    int level;
    const char* target;
    int nextLevel;
  } const cases[] = {
      {[](QZ_GameController& g) { g.NextBtn(); }, 3, "QZ_Gameplay", 4},
      {[](QZ_GameController& g) { g.restart(); }, 3, "QZ_Gameplay", 3},
      {[](QZ_GameController& g) { g.mainMenu(); }, 3, "QZ_MainMenu", 3},
  };
  for (const auto& c : cases) {
    reset();
    QZ_SaveData::Instance().CurrentLevel = c.level;
    QZ_SaveData::Instance().Level(5);
    enterMission(std::vector<Level_Data>(10), 1);
    world.frame(kStep);
    // Pausing first puts the time scale at 0, so the check for 1 proves that the button restored
    // it. Otherwise the next scene would start frozen.
    gc->gamePause();
    c.press(*gc);
    EXPECT_FLOAT_EQ(world.timeScale(), 1.f);
    // The real destination is left in a preference, and the scene actually loaded is FakeLoading
    // in all three cases.
    EXPECT_EQ(readPref(keys::sceneName), c.target);
    EXPECT_EQ(QZ_SaveData::Instance().CurrentLevel, c.nextLevel);
    world.frame(kStep);
    EXPECT_EQ(loaded, std::vector<std::string>{"FakeLoading"});
  }
}

TEST_F(LevelControllerTest, NextLevelAfterEverythingIsUnlockedIsAnyButTheLast) {
  Random::seed(7);
  QZ_SaveData::Instance().Level(10);
  enterMission(std::vector<Level_Data>(10), 1);
  world.frame(kStep);
  std::set<int> seen;
  // With nine possible levels and even odds, the chance that 200 draws miss one of them is below
  // one in a billion, and the fixed seed makes the result repeatable.
  for (int i = 0; i < 200; ++i) {
    // NextBtn overwrites CurrentLevel, so it is put back each round to give every draw the same
    // starting point.
    QZ_SaveData::Instance().CurrentLevel = 3;
    gc->NextBtn();
    seen.insert(QZ_SaveData::Instance().CurrentLevel);
  }
  EXPECT_EQ(seen, (std::set<int>{0, 1, 2, 3, 4, 5, 6, 7, 8}));
}

TEST_F(LevelControllerTest, ShowInterstitialMarksTheAdvertAsOwed) {
  RecordingAdProvider& ads = addAdService();
  ads.ready[size_t(AdFormat::Interstitial)] = true;
  enterMission({{}}, 1);
  world.frame(kStep);
  // Drops what the start of the scene already asked of the provider, so the show call found below
  // comes from showInterstitial.
  adCalls.clear();
  gc->showInterstitial();
  EXPECT_EQ(readPref(keys::loadInterstitialAD), 5);
  EXPECT_NE(std::find(adCalls.begin(), adCalls.end(), "show interstitial"), adCalls.end());
}

}  // namespace
}  // namespace qz::test
