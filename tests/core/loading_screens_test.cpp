/*
 * Drives the screens that stand between scenes: the fake loading bar, the splash and the two
 * background loading screens. Each fixture enters a scene built by code, keeps pointers to its
 * parts and steps the world by hand, so bar values follow from frame lengths: the fake loading
 * fills 0.2 a second, the splash 0.15. The target name and the ad service are set up before the
 * scene is entered. Advert requests collect in adCalls and scene changes in loaded; entering a
 * scene clears loaded but not adCalls.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "ads/TimerScriptAD.h"
#include "core/LoadScene.h"
#include "core/LoadingScene.h"
#include "core/SplashPanel.h"
#include "core/fakeLoading.h"
#include "core/pref_keys.h"
#include "core/scene_flow.h"
#include "core_fixture.h"
#include "platform/ui/slider.h"

namespace qz {
namespace {

using Calls = std::vector<std::string>;

// ---------------------------------------------------------------- fake loading

class FakeLoadingTest : public test::CoreFixture {
 protected:
  // The fake loading scene with its bar, and a timer component whose countdown shows whether
  // checkInterstitial ran (it is raised from 10 to 45).
  void enterFakeLoading(const std::string& target) {
    writePref(keys::sceneName, target);
    enter("FakeLoading", [this](World& w, Scene&) {
      bar = w.createObject("Fill")->addComponent<Image>();
      loader = w.createObject("Loader")->addComponent<fakeLoading>();
      loader->fillBar = bar;
      timer = w.createObject("Timer")->addComponent<TimerScriptAD>();
      timer->myFloat = 10.f;
    });
  }
  bool timerChecked() const { return timer->myFloat == 45.f; }

  Image* bar = nullptr;
  fakeLoading* loader = nullptr;
  TimerScriptAD* timer = nullptr;
};

// The 5 s frame takes the bar from 0 to 1, past the advert step at 0.75 and the load at 1
// together, so it shows their order within one update.
TEST_F(FakeLoadingTest, OneLongFramePaysTheAdvertThenLoadsTheTarget) {
  test::RecordingAdProvider& ads = addAdService();
  ads.ready[size_t(AdFormat::Interstitial)] = true;
  writePref(keys::AdMore, keys::kAdOwed);
  enterFakeLoading("QZ_Gameplay");
  EXPECT_EQ(adCalls, (Calls{"mrec on"}));
  EXPECT_EQ(bar->fillAmount(), 0.f);

  std::vector<bool> loadPendingAtRequest;
  // The callback is set after "mrec on" was sent, so it samples the two later requests, and both
  // must find no load pending.
  ads.onRequest = [&] { loadPendingAtRequest.push_back(world.sceneLoadPending()); };
  world.frame(5.f);  // 0 -> 1 in one frame
  EXPECT_EQ(adCalls, (Calls{"mrec on", "show interstitial", "mrec off"}));
  EXPECT_EQ(loadPendingAtRequest, (std::vector<bool>{false, false})) << "the advert step comes before the load";
  EXPECT_EQ(readPref(keys::loadInterstitialAD), 5);
  EXPECT_EQ(readPref(keys::AdMore), 1);
  EXPECT_EQ(loaded, (Calls{"QZ_Gameplay"}));
}

// Runs the advert step against several states of the pacing key. Only the mark 5 with an ad
// service present asks for an interstitial and rewrites the keys; a missing key, 1 or 2 leaves
// them as they were. The rectangle is shown and hidden whenever a service exists, and the timer
// check runs even without one.
TEST_F(FakeLoadingTest, AdvertStepFollowsThePacingKeyAndThePresenceOfTheAdService) {
  struct Case {
    const char* name;
    bool adService;
    bool interstitialLoaded;
    std::optional<int> adMore;  // nullopt: missing
    Calls calls;
    std::optional<int> adMoreAfter;
    std::optional<int> loadInterstitialAfter;
  };
  const Case cases[] = {
      {"owed", true, true, 5, {"mrec on", "show interstitial", "mrec off"}, 1, 5},
      // The marks are paid on asking: the service shows only what it has loaded.
      {"owed, nothing loaded", true, false, 5, {"mrec on", "mrec off"}, 1, 5},
      {"missing", true, true, std::nullopt, {"mrec on", "mrec off"}, std::nullopt, std::nullopt},
      {"paid", true, true, 1, {"mrec on", "mrec off"}, 1, std::nullopt},
      {"another mark", true, true, 2, {"mrec on", "mrec off"}, 2, std::nullopt},
      {"owed, no ad service", false, true, 5, {}, 5, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    reset();
    // The service has to exist before the scene is entered, because the rectangle is asked for on
    // entry.
    if (c.adService) addAdService().ready[size_t(AdFormat::Interstitial)] = c.interstitialLoaded;
    if (c.adMore) writePref(keys::AdMore, *c.adMore);
    enterFakeLoading("QZ_LevelSelection");

    world.frame(4.f);  // 0.8: the advert step has run, the bar is not full
    EXPECT_TRUE(loader->onTime);
    EXPECT_FALSE(loader->loadScene);
    EXPECT_EQ(adCalls, c.calls);
    EXPECT_TRUE(timerChecked());
    EXPECT_EQ(hasPref(keys::AdMore) ? std::optional(readPref(keys::AdMore)) : std::nullopt, c.adMoreAfter);
    EXPECT_EQ(hasPref(keys::loadInterstitialAD) ? std::optional(readPref(keys::loadInterstitialAD)) : std::nullopt,
              c.loadInterstitialAfter);
    EXPECT_TRUE(loaded.empty());
    world.frame(1.f);
    EXPECT_EQ(loaded, (Calls{"QZ_LevelSelection"}));
  }
}

TEST_F(FakeLoadingTest, StepAtExactlyThreeQuartersAndOnlyOnce) {
  test::RecordingAdProvider& ads = addAdService();
  ads.ready[size_t(AdFormat::Interstitial)] = true;
  enterFakeLoading("QZ_MainMenu");
  // Frames of zero length run the components without moving the bar, so the values set by hand are
  // tested exactly: 0.7499 is too little, 0.75 is enough.
  world.frame(0.f);
  bar->setFillAmount(0.7499f);
  world.frame(0.f);
  EXPECT_FALSE(loader->onTime);
  bar->setFillAmount(0.75f);
  world.frame(0.f);
  EXPECT_TRUE(loader->onTime);
  EXPECT_TRUE(timerChecked());

  writePref(keys::AdMore, keys::kAdOwed);  // owed again: the step has already run on this visit
  // Half a second adds 0.1, taking the bar to 0.85: past the step again but short of the load.
  for (int i = 0; i < 5; ++i) world.frame(0.1f);
  EXPECT_EQ(adCalls, (Calls{"mrec on", "mrec off"}));
  EXPECT_EQ(readPref(keys::AdMore), 5);
}

TEST_F(FakeLoadingTest, StandsStillWhileTheGameIsFrozen) {
  enterFakeLoading("QZ_MainMenu");
  world.setTimeScale(0.f);
  for (int i = 0; i < 30; ++i) world.frame(0.25f);
  EXPECT_EQ(bar->fillAmount(), 0.f);
  EXPECT_TRUE(loaded.empty());
  world.setTimeScale(1.f);
  // 299 frames are 4.98 s, just short of five; the loop after it allows up to three more, as
  // adding sixtieths in floating point may miss 1 by a hair.
  for (int i = 0; i < 299; ++i) world.frame(1.f / 60.f);
  EXPECT_TRUE(loaded.empty()) << "5 seconds of game time";
  for (int i = 0; i < 3 && loaded.empty(); ++i) world.frame(1.f / 60.f);
  EXPECT_EQ(loaded, (Calls{"QZ_MainMenu"}));
}

TEST_F(FakeLoadingTest, TargetThatNamesNoSceneGoesToTheMainMenuWithOneError) {
  for (const char* target : {"Nowhere", "", "Sandbox"}) {
    SCOPED_TRACE(target);
    loaded.clear();
    enterFakeLoading(target);
    // Starts after the scene is entered, so the one error counted comes from the frame that fills
    // the bar.
    LogCapture log;
    world.frame(6.f);
    EXPECT_EQ(log.count("fake loading"), 1);
    EXPECT_TRUE(log.contains(std::string("'") + target + "'"));
    EXPECT_EQ(loaded, (Calls{"QZ_MainMenu"}));
  }
}

TEST_F(FakeLoadingTest, HandOffStoresTheTargetAndGoesThroughTheFakeLoadingScene) {
  // The target is stored at once, while the scene changes in the next frame. FakeLoading has the
  // fixture's empty builder here, so nothing moves on from it.
  loadThroughFakeLoading(Scenes::QZ_PlayerSelection);
  EXPECT_EQ(readPref(keys::sceneName), "QZ_PlayerSelection");
  world.frame(0.02f);
  EXPECT_EQ(loaded, (Calls{"FakeLoading"}));
}

// ---------------------------------------------------------------- splash

class SplashTest : public test::CoreFixture {
 protected:
  void enterSplash(Scenes next = Scenes::QZ_MainMenu) {
    enter("QZ_Splash", [this, next](World& w, Scene&) {
      bar = w.createObject("Fill")->addComponent<Image>();
      splash = w.createObject("Splash")->addComponent<SplashPanel>();
      splash->fillBar = bar;
      splash->NextScene = next;
    });
  }
  int appOpenRequests() const {
    int n = 0;
    for (const auto& c : adCalls) n += c == "show appopen" || c == "load appopen";
    return n;
  }

  Image* bar = nullptr;
  SplashPanel* splash = nullptr;
};

TEST_F(SplashTest, FillsInAboutSixPointSevenSecondsAskingForTheAppOpenAdvertOnce) {
  test::RecordingAdProvider& ads = addAdService();
  ads.ready[size_t(AdFormat::AppOpen)] = true;
  enterSplash();
  // Stays at -1 if the advert is not shown, which fails the check against 0.85.
  float fillAtRequest = -1.f;
  ads.onRequest = [&] {
    if (adCalls.back() == "show appopen") fillAtRequest = bar->fillAmount();
  };
  int frames = 0;
  while (loaded.empty() && frames < 1000) {
    world.frame(1.f / 60.f);
    ++frames;
  }
  EXPECT_NEAR(frames, 400, 1) << "1 / 0.15 s at 60 frames a second";
  EXPECT_GT(fillAtRequest, 0.85f);
  // One frame adds 0.15 / 60 = 0.0025, so the first value past 0.85 is at most 0.8525, plus a
  // little for rounding.
  EXPECT_LE(fillAtRequest, 0.85f + 0.15f / 60.f + 1e-5f) << "asked on the first frame past 0.85";
  EXPECT_EQ(appOpenRequests(), 1);
  for (int i = 0; i < 60; ++i) world.frame(1.f / 60.f);
  EXPECT_EQ(loaded, (Calls{"QZ_MainMenu"}));
}

// The splash needs more than 0.85, unlike the fake loading, where 0.75 itself is enough. A frame
// of 0.001 s adds 0.00015 and is the first to ask.
TEST_F(SplashTest, ExactlyPointEightFiveDoesNotAsk) {
  test::RecordingAdProvider& ads = addAdService();
  ads.ready[size_t(AdFormat::AppOpen)] = true;
  enterSplash();
  world.frame(0.f);
  bar->setFillAmount(0.85f);
  world.frame(0.f);
  EXPECT_FALSE(splash->oneTime);
  EXPECT_EQ(appOpenRequests(), 0);
  world.frame(0.001f);
  EXPECT_TRUE(splash->oneTime);
  for (int i = 0; i < 10; ++i) world.frame(0.1f);
  EXPECT_EQ(appOpenRequests(), 1);
}

// With no service to ask, the splash still goes on to its next scene, here one other than the main
// menu. 7 s x 0.15 = 1.05 fills the bar.
TEST_F(SplashTest, LoadsItsNextSceneWithoutAnAdService) {
  enterSplash(Scenes::QZ_LevelSelection);
  world.frame(7.f);  // past 0.85 and full in one frame
  EXPECT_EQ(loaded, (Calls{"QZ_LevelSelection"}));
}

// ---------------------------------------------------------------- background loads

class LoadSceneTest : public test::CoreFixture {
 protected:
  // The continue button starts hidden so that the tests can see it appear. Without a slider
  // loadingslider is left unset, which LoadScene must cope with.
  void enterLoadingScreen(bool withSlider) {
    enter("Loading", [this, withSlider](World& w, Scene&) {
      text = w.createObject("LoadingText");
      button = w.createObject("Continue");
      button->setActive(false);
      screen = w.createObject("Screen")->addComponent<LoadScene>();
      screen->Loadingtext = text;
      screen->ContinueButton = button;
      if (withSlider) {
        slider = w.createObject("Slider")->addComponent<Image>();
        slider->setFillAmount(0.f);
        screen->loadingslider = slider;
      }
    });
  }

  GameObject* text = nullptr;
  GameObject* button = nullptr;
  LoadScene* screen = nullptr;
  Image* slider = nullptr;
};

TEST_F(LoadSceneTest, ContinueButtonShowsAtPointNineAndLetsTheSceneIn) {
  for (bool withSlider : {false, true}) {
    SCOPED_TRACE(withSlider ? "with a slider" : "without a slider");
    loaded.clear();
    LoadScene::SceneName = "QZ_Gameplay";
    enterLoadingScreen(withSlider);
    world.frame(0.02f);
    world.frame(0.02f);
    EXPECT_FALSE(button->activeSelf());
    if (withSlider) {
      EXPECT_EQ(slider->fillAmount(), 0.f);
    }
    world.frame(0.02f);  // the load reports 0.9 from here on
    EXPECT_TRUE(button->activeSelf());
    EXPECT_FALSE(text->activeSelf());
    if (withSlider) {
      // The slider is full although the load reports 0.9, as that is as far as it gets before the
      // scene is let in.
      EXPECT_FLOAT_EQ(slider->fillAmount(), 1.f);
    }
    for (int i = 0; i < 30; ++i) world.frame(0.02f);
    EXPECT_TRUE(loaded.empty()) << "held until the continue button";
    screen->ContinueLoadScene();
    world.frame(0.02f);
    EXPECT_EQ(loaded, (Calls{"QZ_Gameplay"}));
  }
}

// The fallback replaces the scene, not the procedure: the main menu too waits for
// ContinueLoadScene.
TEST_F(LoadSceneTest, SceneNameThatNamesNoSceneLoadsTheMainMenu) {
  LoadScene::SceneName = "Nowhere";
  LogCapture log;
  enterLoadingScreen(false);
  for (int i = 0; i < 3; ++i) world.frame(0.02f);
  EXPECT_EQ(log.count("loading screen"), 1);
  EXPECT_TRUE(button->activeSelf());
  screen->ContinueLoadScene();
  world.frame(0.02f);
  EXPECT_EQ(loaded, (Calls{"QZ_MainMenu"}));
}

TEST_F(LoadSceneTest, PlainLoadingScreenLoadsBuildIndexOneShowingProgress) {
  std::vector<float> shown;
  enter("Loading", [&](World& w, Scene&) {
    auto* s = w.createObject("Bar")->addComponent<Slider>();
    s->onValueChanged.subscribe([&](float v) { shown.push_back(v); });
    w.createObject("Screen")->addComponent<LoadingScene>()->loadingBar = s;
  });
  for (int i = 0; i < 5; ++i) world.frame(0.02f);
  // Unlike LoadScene's slider, this one shows the raw 0.9. There is no continue button: the scene
  // at index 1, counted from 0 in kBuildOrder, comes in by itself.
  EXPECT_EQ(shown, (std::vector<float>{0.9f}));
  EXPECT_EQ(loaded, (Calls{"QZ_MainMenu"}));
}

}  // namespace
}  // namespace qz
