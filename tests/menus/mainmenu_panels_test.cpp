/*
 * Drives a main menu through its start, panel fades, wheel, profile, scene change, back key and
 * links, and checks the panels, stored keys, ad calls and counted events each step leaves. Every
 * test goes through build(), which wires the panels into the menu before it wakes, and then runs a
 * frame, because the menu closes its dialogs in that first frame. Ad calls collect in adCalls, so
 * a test clears the list just before the step it is about.
 */
#include <gtest/gtest.h>

#include "core/pref_keys.h"
#include "menus/QZ_MainMenu.h"
#include "menus/menus_fixture.h"
#include "platform/ui/panel_group.h"

namespace qz::test {
namespace {

class MainMenuTest : public MenusFixture {
 protected:
  // A menu with its panels, built as a scene is: every field set before the menu wakes.
  void build(bool withAds) {
    // The service has to exist before the menu does, since the menu already asks for a banner in
    // its first frame.
    if (withAds) addAdService().ready[size_t(AdFormat::Interstitial)] = true;
    world.beginBuild();
    // The environment is built inactive and the dialogs active, the opposite of what the menu
    // should leave, so the first test can see that the menu changed them.
    env = object("Env", false);
    settings = object("Settings");
    exitPanel = object("Exit");
    shop = object("Shop");
    loading = object("Loading");
    profile = object("Profile", false);
    panel = object("MainPanel");
    wheel = object("Wheel", false);
    menu = object("Menu")->addComponent<QZ_MainMenu>();
    menu->env = env;
    menu->SettingDialogue = settings;
    menu->ExitDialogue = exitPanel;
    menu->Shop = shop;
    menu->LoadingScreen = loading;
    menu->playerProfiler = profile;
    menu->mainMenu = panel;
    menu->spinWheeler = wheel;
    menu->storeUrl = "https://example.com/store";
    world.endBuild();
    // Drops what waking may have asked for, so tests see the calls from the first frame on.
    adCalls.clear();
  }
  // The bare world has no services system, so input is sampled here.
  void frame() {
    // Sampled before the world runs, so the menu reads this frame's keys and not those of the
    // frame before.
    Input::beginFrame();
    world.frame(0.02f);
  }
  static float alphaOf(GameObject* o) { return o->getComponent<PanelGroup>()->alpha; }
  static float scaleOf(GameObject* o) { return o->transform().localScale().x; }

  QZ_MainMenu* menu = nullptr;
  // These have no initial value; build() must run before a test touches any of them.
  GameObject *env, *settings, *exitPanel, *shop, *loading, *profile, *panel, *wheel;
};

TEST_F(MainMenuTest, WakesTheEnvironmentAndStartsWithItsPanelsClosed) {
  build(true);
  EXPECT_TRUE(env->activeSelf());
  EXPECT_EQ(QZ_MainMenu::instance.get(), menu);
  // Stopped on purpose: the menu's first frame has to set the time scale back to 1.
  world.setTimeScale(0.f);
  world.frame(0.02f);
  EXPECT_EQ(world.timeScale(), 1.f);
  for (GameObject* closed : {settings, exitPanel, shop, loading}) EXPECT_FALSE(closed->activeSelf()) << closed->name();
  EXPECT_TRUE(panel->activeSelf());
  EXPECT_EQ(Prefs::getInt("loadInterstitialAD"), 5);
  EXPECT_EQ(adCalls, (std::vector<std::string>{"banner on"}));
  EXPECT_EQ(events("mainMenu_Screen_Open"), 1);
}

TEST_F(MainMenuTest, HidingAnInactivePanelFadesAndShrinksItThenClosesIt) {
  build(false);
  world.frame(0.125f);  // start() closes the settings panel
  ASSERT_FALSE(settings->activeSelf());
  // The panel is closed at this point, so hiding must first switch it on or there would be nothing
  // to fade.
  menu->HidePanelWithTransition(settings);
  EXPECT_TRUE(settings->activeSelf());
  // The first step runs at once with this frame's time.
  EXPECT_FLOAT_EQ(alphaOf(settings), 0.75f);
  // A frame of 0.125 s moves the fade a quarter of its way, so it lasts 0.5 s. Alpha runs from 1
  // to 0 and scale from 1 to 0.8, which gives 1 - 0.25 * 0.2 = 0.95 here and 0.9 at the half.
  EXPECT_FLOAT_EQ(scaleOf(settings), 0.95f);
  world.frame(0.125f);
  EXPECT_FLOAT_EQ(alphaOf(settings), 0.5f);
  EXPECT_FLOAT_EQ(scaleOf(settings), 0.9f);
  world.frame(0.125f);
  world.frame(0.125f);
  EXPECT_FLOAT_EQ(alphaOf(settings), 0.f);
  EXPECT_FLOAT_EQ(scaleOf(settings), 0.8f);
  EXPECT_TRUE(settings->activeSelf());
  world.frame(0.125f);  // the loop ends after its wait, then the panel goes
  EXPECT_FALSE(settings->activeSelf());
  EXPECT_EQ(alphaOf(settings), 0.f);
}

TEST_F(MainMenuTest, OneLongFrameJumpsToTheEndOfAShow) {
  build(false);
  world.frame(0.02f);
  menu->fadeDuration = 0.5f;
  // Two seconds is four times the fade's length, so progress has to be held at 1; otherwise alpha
  // and scale would overshoot the exact 1 checked below.
  world.frame(2.f);  // the transition takes this frame's time on its first pass
  menu->ShowPanelWithTransition(shop);
  EXPECT_EQ(alphaOf(shop), 1.f);
  EXPECT_EQ(scaleOf(shop), 1.f);
  world.frame(0.02f);
  EXPECT_TRUE(shop->activeSelf());
  EXPECT_EQ(alphaOf(shop), 1.f);
}

// Opening the wheel shows no advert; closing it owes and asks for an interstitial, and without
// the ad service leaves the pacing keys alone.
TEST_F(MainMenuTest, TheWheelOpensWithoutAnAdvertAndClosesWithOneWhenThereIsAnAdService) {
  for (const bool withAds : {true, false}) {
    SCOPED_TRACE(withAds ? "with the ad service" : "without the ad service");
    // Clears the first round's ad service and keys; the second round expects neither.
    reset();
    build(withAds);
    world.frame(0.02f);
    adCalls.clear();
    // With the service, the menu's start has already stored 5 here. Deleting it shows that closing
    // the wheel writes the key again.
    Prefs::deleteKey("loadInterstitialAD");
    menu->ToggleSpinWheeler();
    EXPECT_TRUE(wheel->activeSelf());
    EXPECT_FALSE(panel->activeSelf());
    EXPECT_TRUE(adCalls.empty());
    EXPECT_EQ(events("SpinWheeler_Open"), 1);
    menu->ToggleSpinWheeler();
    EXPECT_FALSE(wheel->activeSelf());
    EXPECT_TRUE(panel->activeSelf());
    EXPECT_EQ(events("SpinWheeler_Close"), 1);
    if (withAds) {
      EXPECT_EQ(Prefs::getInt("loadInterstitialAD"), 5);
      EXPECT_EQ(Prefs::getInt("adShowMore"), 1);
      EXPECT_EQ(adCalls, (std::vector<std::string>{"show interstitial"}));
    } else {
      EXPECT_FALSE(Prefs::hasKey("loadInterstitialAD"));
      EXPECT_FALSE(Prefs::hasKey("adShowMore"));
    }
  }
}

TEST_F(MainMenuTest, TheProfileOpensOnlyUntilItHasBeenConfirmed) {
  build(true);
  world.frame(0.02f);
  adCalls.clear();
  menu->ProfilerOpen();
  EXPECT_TRUE(profile->activeSelf());
  EXPECT_EQ(adCalls, (std::vector<std::string>{"mrec on"}));
  EXPECT_EQ(events("Profiler_Open"), 1);
  menu->ProfilerClose();
  EXPECT_FALSE(profile->activeSelf());
  EXPECT_EQ(events("Profiler_Close"), 1);

  Prefs::setInt("HasOpenedPlayerProfiler", 7);  // any value counts
  // Opened by hand, so the check shows that ProfilerOpen() closes the panel instead of merely
  // leaving it closed.
  profile->setActive(true);
  adCalls.clear();
  menu->ProfilerOpen();
  EXPECT_FALSE(profile->activeSelf());
  EXPECT_TRUE(adCalls.empty());
  EXPECT_EQ(events("Profiler_Open"), 1);
}

TEST_F(MainMenuTest, PlayHandsTheNextSceneToTheFakeLoadingScreen) {
  build(false);
  world.frame(0.02f);
  menu->NextScene = Scenes::QZ_LevelSelection;
  menu->PlayBtn();
  // The target travels as a stored name while the scene loaded is FakeLoading, and the load is
  // seen after one more frame.
  EXPECT_EQ(Prefs::getString("sceneName"), "QZ_LevelSelection");
  world.frame(0.02f);
  EXPECT_EQ(loaded, (std::vector<std::string>{"FakeLoading"}));
}

TEST_F(MainMenuTest, TheBackKeyHoldsTheExitPanelOpenOnlyOnThePhone) {
  build(false);
  world.frame(0.02f);
  Input::setKey("escape", true);
  frame();
  EXPECT_FALSE(exitPanel->activeSelf());

  QZ_MainMenu::runsOnAndroid = [] { return true; };
  frame();
  EXPECT_TRUE(exitPanel->activeSelf());
  exitPanel->setActive(false);  // the player closes it while still holding the key
  frame();
  // The key is read as held, not as newly pressed, so each frame with it down opens the panel
  // again.
  EXPECT_TRUE(exitPanel->activeSelf());
  Input::setKey("escape", false);
  exitPanel->setActive(false);
  frame();
  EXPECT_FALSE(exitPanel->activeSelf());
  // The back key just shows the panel; quitting takes a call to Exit().
  EXPECT_FALSE(App::quitRequested());
}

TEST_F(MainMenuTest, LinksTheStorePageAndQuitting) {
  build(false);
  world.frame(0.02f);
  menu->openLink("https://example.com/more");
  menu->rateUs();
  EXPECT_EQ(Browser::opened(), (std::vector<std::string>{"https://example.com/more", "https://example.com/store"}));
  menu->DialogueOpen(exitPanel);
  EXPECT_TRUE(exitPanel->activeSelf());
  EXPECT_FALSE(App::quitRequested());
  menu->Exit();
  EXPECT_TRUE(App::quitRequested());
}

}  // namespace
}  // namespace qz::test
