// Which level buttons the screen takes, in what order, what each starts, and which are open.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/QZ_SaveData.h"
#include "core/pref_keys.h"
#include "menus/levelselect_fixture.h"
#include "platform/services/log.h"

namespace qz {
namespace {

using Names = std::vector<std::string>;

class LevelButtonsTest : public test::LevelSelectFixture {};

TEST_F(LevelButtonsTest, OrderedByTheNumberInTheirNamesAndBoundToTheirPosition) {
  struct Case {
    Names scene;
    Names ordered;
    const char* click;  // pressing this one...
    int level;          // ...starts this zero-based level
  };
  // In the first case 10 is the third smallest number, so it starts zero-based level 2; sorted as
  // text it would have come before 2.
  const Case cases[] = {
      {{"10", "2", "1"}, {"1", "2", "10"}, "10", 2},
      {{"3", "AD", "1", "LOCKED", "2"}, {"1", "2", "3"}, "3", 2},
      {{"7", "5"}, {"5", "7"}, "5", 0},  // the position counts, not the number
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.scene.front());
    reset();
    enterScreen({.Locked = false, .buttons = c.scene});
    EXPECT_EQ(order(), c.ordered);
    // The screen starts with the level panel hidden, and its buttons can't be pressed until it
    // shows.
    showLevelPanel();
    // This list holds the scene's order, not the level order, so the button to press is looked up
    // by name.
    for (Button* b : buttons) {
      if (b->gameObject().name() == c.click) {
        ASSERT_TRUE(b->click());
      }
    }
    // The scene change happens on the next frame: the loading scene is what comes up, while
    // sceneName holds the destination.
    world.frame(kFrame);
    EXPECT_EQ(QZ_SaveData::Instance().CurrentLevel, c.level);
    EXPECT_TRUE(logged("PlayLevel_" + std::to_string(c.level)));
    EXPECT_EQ(loaded, (Names{"FakeLoading"}));
    EXPECT_EQ(readPref(keys::sceneName), "QZ_PlayerSelection");
  }
}

TEST_F(LevelButtonsTest, EqualNumbersKeepTheirSceneOrder) {
  // The numbers sort to 1, 2, 2; the two equal ones are buttons[0] and buttons[2] and must not
  // swap, since position decides the level.
  enterScreen({.Locked = false, .buttons = {"2", "1", "2"}});
  ASSERT_EQ(sel->LevelButtons.size(), 3u);
  EXPECT_EQ(sel->LevelButtons[1].get(), buttons[0]);
  EXPECT_EQ(sel->LevelButtons[2].get(), buttons[2]);
}

TEST_F(LevelButtonsTest, AdAndLockedButtonsAreNeitherCountedNorLockedNorBound) {
  enterScreen({.Locked = true, .buttons = {"1", "AD", "2", "LOCKED"}});
  EXPECT_EQ(order(), (Names{"1", "2"}));
  for (Button* b : {buttons[1], buttons[3]}) {
    // Both faces showing and still interactable, just as the fixture built it: the screen hasn't
    // touched this button.
    EXPECT_EQ(state(*b), "on+open+shut") << b->gameObject().name();
    EXPECT_EQ(b->onClick.listenerCount(), 0u) << b->gameObject().name();
  }
  EXPECT_EQ(state(*buttons[2]), "locked");
}

TEST_F(LevelButtonsTest, NamesThatAreNotNumbersAreSkippedWithOneLineEach) {
  LogCapture log;
  // The whole name has to read as a number: a prefix, a trailing letter, a leading space and an
  // empty name each cost one log line.
  enterScreen({.Locked = false, .buttons = {"2", "Level3", "1", "", "4b", " 5"}});
  EXPECT_EQ(order(), (Names{"1", "2"}));
  EXPECT_EQ(log.count("is not named with a level number"), 4);
  EXPECT_TRUE(log.contains("/LevelSelection/LevelsPanel/Level3"));
  EXPECT_EQ(buttons[1]->onClick.listenerCount(), 0u);
}

TEST_F(LevelButtonsTest, OnlyButtonsActiveAtStartAreTaken) {
  // Added under the panel before the scene wakes, so the screen meets it already inactive.
  enterScreen({.Locked = false, .buttons = {"1", "2", "3"}}, [](World& w, GameObject& panel) {
    GameObject* hidden = w.createObject("4", &panel.transform());
    hidden->addComponent<Button>();
    hidden->setActive(false);
  });
  EXPECT_EQ(order(), (Names{"1", "2", "3"}));
}

TEST_F(LevelButtonsTest, LockingTable) {
  struct Case {
    const char* what;
    bool Locked;
    int progress;  // QZ_SaveData.Level, or kAbsent (reads 1)
    int playable;
    int count;
    std::vector<const char*> expected;  // per button, in level order
    const char* counter;
  };
  constexpr int kAbsent = -1;
  const char* O = "open";
  const char* L = "locked";
  const char* D = "off+open+shut";  // disabled, faces left as they were
  // With locking on, the smaller of progress and playable is the number of open buttons, and the
  // counter shows it: progress 9 with 6 playable gives 6. Stored values below 1 count as 1. With
  // locking off, progress is ignored and the counter keeps the fixture's dash; buttons past the
  // playable ones are disabled but don't get the locked face.
  const Case cases[] = {
      {"fresh install", true, kAbsent, 6, 8, {O, L, L, L, L, L, L, L}, "1"},
      {"three levels open", true, 3, 6, 8, {O, O, O, L, L, L, L, L}, "3"},
      {"progress past the playable levels", true, 9, 6, 8, {O, O, O, O, O, O, L, L}, "6"},
      {"a stored 0 reads as the first level", true, 0, 6, 3, {O, L, L}, "1"},
      {"a stored negative level too", true, -4, 6, 3, {O, L, L}, "1"},
      {"unlocked screen", false, 1, 6, 8, {O, O, O, O, O, O, D, D}, "-"},
      {"unlocked screen, fewer playable", false, 9, 2, 3, {O, O, D}, "-"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    reset();
    if (c.progress != kAbsent) QZ_SaveData::Instance().Level(c.progress);
    Names names;
    for (int i = c.count; i >= 1; --i) names.push_back(std::to_string(i));  // reversed in the scene
    enterScreen({.Locked = c.Locked, .PlayableLevels = c.playable, .buttons = names});
    std::vector<std::string> got;
    // Read through LevelButtons, in level order, because the scene holds the buttons the other way
    // round.
    for (const Ref<Button>& b : sel->LevelButtons) got.push_back(state(*b));
    EXPECT_EQ(got, std::vector<std::string>(c.expected.begin(), c.expected.end()));
    EXPECT_EQ(counter->text, c.counter);
  }
}

}  // namespace
}  // namespace qz
