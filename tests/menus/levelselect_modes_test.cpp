// The screen's start, the mode buttons, and where each move leaves to.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "ads/TimerScriptAD.h"
#include "core/QZ_SaveData.h"
#include "core/pref_keys.h"
#include "menus/levelselect_fixture.h"
#include "platform/audio/audio_mixer.h"

namespace qz {
namespace {

using Names = std::vector<std::string>;

class LevelSelectModesTest : public test::LevelSelectFixture {
 protected:
  void enterDefault() { enterScreen({.buttons = {"1", "2", "3"}}); }
};

TEST_F(LevelSelectModesTest, StartShowsTheModePanelAndTheMediumBanner) {
  // Added before the screen is entered, because the banner is asked for at start.
  addAdService();
  // Locked goes first: the key written for the unlocked pass isn't removed between passes.
  for (const bool unlocked : {false, true}) {
    SCOPED_TRACE(unlocked);
    // A time scale of 0 and paused sound, as a paused game would leave them; entering the screen
    // has to undo both.
    world.setTimeScale(0.f);
    AudioMixer::setPaused(true);
    if (unlocked) writePref(keys::specialMode, 5);
    adCalls.clear();
    analyticsRecorder().clear();
    enterDefault();
    EXPECT_EQ(world.timeScale(), 1.f);
    EXPECT_FALSE(AudioMixer::paused());
    EXPECT_TRUE(sel->ModeSelection->activeSelf());
    EXPECT_FALSE(sel->LevelSelection->activeSelf());
    EXPECT_FALSE(sel->LoadingScreen->activeSelf());
    EXPECT_EQ(sel->Unlocked->activeSelf(), unlocked);
    EXPECT_EQ(sel->locked->activeSelf(), !unlocked);
    EXPECT_EQ(adCalls, (Names{"mrec on"}));
    EXPECT_EQ(analyticsRecorder().count("modeSelection_Screen_Open"), 1);
    EXPECT_EQ(QZ_LevelSelection::instance.get(), sel);
  }
}

TEST_F(LevelSelectModesTest, PlayModeTable) {
  struct Case {
    int modeID;
    std::optional<int> unlock3, unlock4;
    bool leavesModePanel, opensLevels, showsLoading;
    const char* sceneName;  // "" when nothing is started
    // Empty means the Mode key must not be written at all.
    std::optional<int> mode;
    const char* event;
  };
  // Modes 3 and 4 open only when their own key holds exactly 2: a 5 in UnlockMode3 isn't enough,
  // nor is a 2 in the other mode's key. Mode 1 swaps the panels and stores its mode, mode 2 goes
  // straight to the open world, and the unknown mode 7 changes no panel.
  const Case cases[] = {
      {1, {}, {}, true, true, false, "", 1, nullptr},
      {2, {}, {}, true, false, false, "QZ_Gameplay_OpenWorld", {}, "PlayMode_"},
      {3, 2, {}, true, false, true, "QZ_PlayerSelection", 2, "PlayLevel_0"},
      {3, {}, 2, false, false, false, "", {}, nullptr},
      {3, 5, {}, false, false, false, "", {}, nullptr},
      {4, {}, 2, true, false, true, "QZ_PlayerSelection", 4, "PlayLevel_0"},
      {4, 2, 1, false, false, false, "", {}, nullptr},
      {7, 2, 2, false, false, false, "", {}, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.modeID);
    reset();
    if (c.unlock3) writePref(keys::UnlockMode3, *c.unlock3);
    if (c.unlock4) writePref(keys::UnlockMode4, *c.unlock4);
    enterDefault();
    // A marker value: modes 3 and 4 put the level back to 0 when they start, the others leave the
    // 5 alone.
    QZ_SaveData::Instance().CurrentLevel = 5;
    // Drops the events logged on entering, so the count below covers playMode alone.
    analyticsRecorder().clear();

    sel->playMode(c.modeID);
    // Stored for locked and unknown modes too, even though nothing starts.
    EXPECT_EQ(readPref(keys::playMode), c.modeID);
    EXPECT_EQ(sel->ModeSelection->activeSelf(), !c.leavesModePanel);
    EXPECT_EQ(sel->LevelSelection->activeSelf(), c.opensLevels);
    EXPECT_EQ(sel->LoadingScreen->activeSelf(), c.showsLoading);
    EXPECT_EQ(readPref(keys::sceneName), c.sceneName);
    EXPECT_EQ(hasPref(keys::Mode), c.mode.has_value());
    EXPECT_EQ(readPref(keys::Mode), c.mode.value_or(0));
    EXPECT_EQ(analyticsRecorder().events().size(), c.event ? 1u : 0u);
    EXPECT_TRUE(!c.event || logged(c.event));
    const bool started = *c.sceneName != '\0';
    EXPECT_EQ(QZ_SaveData::Instance().CurrentLevel, started && c.modeID != 2 ? 0 : 5);
    world.frame(kFrame);
    EXPECT_EQ(loaded, started ? Names{"FakeLoading"} : Names{});
  }
}

TEST_F(LevelSelectModesTest, LeavingTheScreen) {
  enterDefault();
  // NextScene is set to something other than the player selection, so the fixed target of
  // OnNextButtonClick stands out against PlayLevel, which does follow NextScene.
  sel->NextScene = Scenes::QZ_Gameplay;
  sel->PreviousScene = Scenes::QZ_LevelSelection;
  sel->OnNextButtonClick();
  EXPECT_EQ(readPref(keys::sceneName), "QZ_PlayerSelection") << "whatever NextScene says";
  sel->BackBtn();
  EXPECT_EQ(readPref(keys::sceneName), "QZ_LevelSelection");
  sel->PlayMode();
  EXPECT_EQ(readPref(keys::sceneName), "QZ_Gameplay_OpenWorld");
  EXPECT_TRUE(world.sceneLoadPending());
  // Starting the open world doesn't bring up NextButton; starting a level does.
  EXPECT_FALSE(sel->NextButton->activeSelf());
  sel->PlayLevel(1);
  EXPECT_TRUE(sel->NextButton->activeSelf());
  EXPECT_EQ(readPref(keys::sceneName), "QZ_Gameplay") << "levels go to NextScene";
  EXPECT_TRUE(logged("PlayLevel_1"));
  // Four moves were made without a frame in between, yet a single load results; sceneName holds
  // the last one's target.
  world.frame(kFrame);
  EXPECT_EQ(loaded, (Names{"FakeLoading"}));
}

TEST_F(LevelSelectModesTest, UnlockModeByNumber) {
  enterDefault();
  // Numbers other than 3 and 4, negative ones included, write neither key.
  for (const int n : {1, 2, 5, -3}) sel->unlockMode(n);
  EXPECT_FALSE(hasPref(keys::UnlockMode3));
  EXPECT_FALSE(hasPref(keys::UnlockMode4));
  sel->unlockMode(3);
  EXPECT_EQ(readPref(keys::UnlockMode3), 2);
  EXPECT_FALSE(hasPref(keys::UnlockMode4));
  sel->unlockMode(4);
  EXPECT_EQ(readPref(keys::UnlockMode4), 2);
}

TEST_F(LevelSelectModesTest, SpecialModeOpensOnlyWhenTheVideoPaysOut) {
  test::RecordingAdProvider& ads = addAdService();
  enterDefault();
  sel->watchVideoMode();  // no video ready: nothing is handed over
  EXPECT_FALSE(AdMediation_Handler::NotifyReward);

  ads.ready[size_t(AdFormat::Rewarded)] = true;
  sel->watchVideoMode();
  // The callback is just waiting here; the test calls it below in place of an ad service that pays
  // out. The key changes then, not when the video starts.
  ASSERT_TRUE(AdMediation_Handler::NotifyReward);
  EXPECT_FALSE(hasPref(keys::specialMode)) << "a closed or failed video leaves the lock";
  EXPECT_TRUE(sel->locked->activeSelf());
  AdMediation_Handler::NotifyReward();
  // The same value that makes the screen show the mode as unlocked at start.
  EXPECT_EQ(readPref(keys::specialMode), 5);
  EXPECT_FALSE(sel->locked->activeSelf());
  EXPECT_TRUE(sel->Unlocked->activeSelf());
}

TEST_F(LevelSelectModesTest, AdvertsAreSkippedWithoutTheAdService) {
  enterDefault();
  // No ad service was added: each handler has to return quietly, with no reward callback left
  // behind and the lock still in place.
  sel->watchVideoMode();
  sel->showad();
  sel->showInt();
  sel->showBigBanner();
  sel->hideBigBanner();
  EXPECT_FALSE(AdMediation_Handler::NotifyReward);
  EXPECT_TRUE(sel->locked->activeSelf());
}

TEST_F(LevelSelectModesTest, InterstitialHandlersAskTheServiceThenTheTimer) {
  test::RecordingAdProvider& ads = addAdService();
  ads.ready[size_t(AdFormat::Interstitial)] = true;
  enterDefault();
  auto* timer = world.createObject("Timer")->addComponent<TimerScriptAD>();
  for (const bool viaShowInt : {false, true}) {
    adCalls.clear();
    // Set away from 45 on each pass, so that reading 45 afterwards shows that this handler reached
    // the timer.
    timer->myFloat = 10.f;
    viaShowInt ? sel->showInt() : sel->showad();
    EXPECT_EQ(adCalls, (Names{"show interstitial"}));
    EXPECT_EQ(timer->myFloat, 45.f) << "checkInterstitial ran";
  }
  adCalls.clear();
  sel->hideBigBanner();
  sel->showBigBanner();
  EXPECT_EQ(adCalls, (Names{"mrec off", "mrec on"}));
}

}  // namespace
}  // namespace qz
