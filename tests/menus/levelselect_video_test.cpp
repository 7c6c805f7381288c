// A level button whose locked face is a rewarded-video lock ("AD"): the video opens the level
// for good, and the screen's own locking at start does not close it again.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/QZ_SaveData.h"
#include "core/pref_keys.h"
#include "menus/levelselect_fixture.h"
#include "menus/videoLevel.h"

namespace qz {
namespace {

using Names = std::vector<std::string>;

// The "AD" lock is a child of the level 3 button, so the lock and the level button each have their
// own state to check. The pointers are null until enterWithVideoLevel() has run, so a test calls
// it before reading them.
class LevelVideoLockTest : public test::LevelSelectFixture {
 protected:
  // Levels 1 and 2 as usual, then level 3 whose faces are: open, the "AD" lock, the face shown
  // once the video has unlocked it.
  void enterWithVideoLevel() {
    // The fixture supplies buttons 1 and 2; the callback adds the third under the same panel and
    // fills the lock's fields before showLevelPanel() opens it.
    enterScreen({.Locked = true, .buttons = {"1", "2"}}, [this](World& w, GameObject& panel) {
      GameObject* b = w.createObject("3", &panel.transform());
      level3 = b->addComponent<Button>();
      open = w.createObject("Open", &b->transform());
      GameObject* ad = w.createObject("AD", &b->transform());
      adButton = ad->addComponent<Button>();
      lock = ad->addComponent<videoLevel>();
      unlockedFace = w.createObject("Unlocked", &b->transform());
      unlockedFace->setActive(false);
      lock->ID = 3;
      lock->btn = level3;
      lock->unlockobject = unlockedFace;
    });
    showLevelPanel();
  }
  bool unlockedShown() const {
    return level3->interactable && !lock->gameObject().activeSelf() && unlockedFace->activeSelf();
  }

  Button* level3 = nullptr;
  Button* adButton = nullptr;
  videoLevel* lock = nullptr;
  GameObject* open = nullptr;
  GameObject* unlockedFace = nullptr;
};

TEST_F(LevelVideoLockTest, TheVideoUnlocksTheLevelAndItsButtonStartsIt) {
  test::RecordingAdProvider& ads = addAdService();
  ads.ready[size_t(AdFormat::Rewarded)] = true;
  enterWithVideoLevel();
  EXPECT_EQ(order(), (Names{"1", "2", "3"}));
  EXPECT_EQ(state(*level3), "locked");

  ASSERT_TRUE(adButton->click());
  // The press only leaves a callback here, and the test calls it in place of the ad service. An
  // empty one has to stop the test now, because the next step calls it.
  ASSERT_TRUE(AdMediation_Handler::NotifyReward);
  EXPECT_FALSE(level3->interactable) << "nothing before the reward";
  AdMediation_Handler::NotifyReward();
  EXPECT_EQ(readPref(keys::levelUnlockedByVideo(3)), 5);
  EXPECT_FALSE(hasPref(keys::ID)) << "the key is ID3, not ID";
  EXPECT_TRUE(unlockedShown());

  ASSERT_TRUE(level3->click());
  // CurrentLevel counts from zero, so the button named 3 stores 2.
  EXPECT_EQ(QZ_SaveData::Instance().CurrentLevel, 2);
}

TEST_F(LevelVideoLockTest, AnUnlockedLevelStaysOpenWhenTheScreenLocksItAtStart) {
  // Stored before the screen is built, because the lock must find it while the screen starts.
  writePref(keys::levelUnlockedByVideo(3), 5);
  enterWithVideoLevel();
  EXPECT_TRUE(unlockedShown());
  EXPECT_FALSE(open->activeSelf());
  EXPECT_EQ(state(*sel->LevelButtons[1]), "locked") << "level 2 has no video lock";
}

TEST_F(LevelVideoLockTest, OnePressAsksForOneVideoHoweverOftenTheLockWasShown) {
  test::RecordingAdProvider& ads = addAdService();
  ads.ready[size_t(AdFormat::Rewarded)] = true;
  enterWithVideoLevel();
  // If each showing added another press handler, the single press below would ask for several
  // videos.
  for (int i = 0; i < 3; ++i) {
    sel->LevelSelection->setActive(true);
    sel->LevelSelection->setActive(false);
  }
  sel->LevelSelection->setActive(true);
  // Drops whatever opening the screen recorded, so the comparison sees the press alone.
  adCalls.clear();
  ASSERT_TRUE(adButton->click());
  EXPECT_EQ(adCalls, (Names{"show rewarded"}));
}

TEST_F(LevelVideoLockTest, WithoutTheAdServiceTheLockStays) {
  enterWithVideoLevel();
  ASSERT_TRUE(adButton->click());
  EXPECT_FALSE(AdMediation_Handler::NotifyReward);
  EXPECT_FALSE(hasPref(keys::levelUnlockedByVideo(3)));
  EXPECT_EQ(state(*level3), "locked");
}

}  // namespace
}  // namespace qz
