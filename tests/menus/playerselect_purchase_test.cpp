#include <gtest/gtest.h>

#include "core/QZ_SaveData.h"
#include "core/pref_keys.h"
#include "player_selection_fixture.h"

namespace qz::test {
namespace {

class PlayerSelectPurchase : public PlayerSelectionFixture {
 protected:
  void SetUp() override {
    PlayerSelectionFixture::SetUp();
    build({{.playerID = 0},
           {.playerID = 7, .Locked = true, .UnlockThroughCoins = true, .CoinsPrice = 1500},
           {.playerID = 8, .Locked = true, .UnlockThroughGems = true, .CoinsPrice = 40},
           {.playerID = 9, .Locked = true, .UnlockThroughWatchVideo = true}});
    world.frame(1.f / 60);
  }
};

TEST_F(PlayerSelectPurchase, EachKindOffersItsOwnButtons) {
  struct Case {
    int driver;
    bool coins, gems, video;
  } const cases[] = {{1, true, false, true}, {2, false, true, false}, {3, false, false, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.driver);
    screen->NextPlayer(c.driver);
    const Selection_Elements& ui = screen->Selection_UI;
    EXPECT_EQ(active(ui.BuyButton), c.coins);
    EXPECT_EQ(active(ui.buywithGems), c.gems);
    EXPECT_EQ(active(ui.buywithWatchVideo), c.video);
    EXPECT_FALSE(active(ui.PlayBtn));
    EXPECT_TRUE(active(ui.priceObject));
    EXPECT_FALSE(active(ui.customizedButton));
  }
}

TEST_F(PlayerSelectPurchase, ExactCoinsBuyTheDriverAndShowIt) {
  QZ_SaveData::Instance().Coins(1500);
  screen->NextPlayer(1);
  EXPECT_EQ(screen->Selection_UI.playerPrice->text, "1500");
  screen->buyPlayer();
  EXPECT_EQ(QZ_SaveData::Instance().Coins(), 0);
  EXPECT_EQ(Prefs::getString("UnlockedPlayer7"), "Purchased");
  EXPECT_FALSE(screen->Players[1].Locked);
  const Selection_Elements& ui = screen->Selection_UI;
  EXPECT_TRUE(active(ui.PlayBtn));
  EXPECT_TRUE(active(ui.customizedButton));
  EXPECT_FALSE(active(ui.BuyButton) || active(ui.buywithWatchVideo) || active(ui.priceObject));
  EXPECT_TRUE(ownedMark(1));
  EXPECT_FALSE(active(screen->unsufficintCash));
}

TEST_F(PlayerSelectPurchase, ShortFundsChangeNothingAndOnlyCoinsSaySo) {
  QZ_SaveData::Instance().Coins(1499);
  QZ_SaveData::Instance().Gems(39);
  screen->NextPlayer(2);
  screen->buyPlayer();
  EXPECT_FALSE(active(screen->unsufficintCash)) << "not enough gems shows nothing";
  screen->NextPlayer(1);
  screen->buyPlayer();
  EXPECT_TRUE(active(screen->unsufficintCash));
  EXPECT_EQ(QZ_SaveData::Instance().Coins(), 1499);
  EXPECT_EQ(QZ_SaveData::Instance().Gems(), 39);
  EXPECT_FALSE(Prefs::hasKey("UnlockedPlayer7") || Prefs::hasKey("UnlockedPlayer8"));
}

TEST_F(PlayerSelectPurchase, GemsPayForAGemDriver) {
  QZ_SaveData::Instance().Gems(45);
  screen->NextPlayer(2);
  screen->buyPlayer();
  EXPECT_EQ(QZ_SaveData::Instance().Gems(), 5);
  EXPECT_FALSE(screen->Players[2].Locked);
}

TEST_F(PlayerSelectPurchase, OnlyTheExactMarkerOwnsADriver) {
  for (const char* stored : {"purchased", "Purchased ", "1", ""}) {
    SCOPED_TRACE(stored);
    Prefs::setString("UnlockedPlayer7", stored);
    screen->NextPlayer(1);
    EXPECT_TRUE(screen->Players[1].Locked);
    EXPECT_FALSE(ownedMark(1));
  }
  // The first driver's lock belongs to the scene, whatever the store says.
  screen->Players[0].Locked = true;
  Prefs::setString("UnlockedPlayer0", "Purchased");
  screen->checkPlayerPurchasing();
  EXPECT_TRUE(screen->Players[0].Locked);
}

TEST_F(PlayerSelectPurchase, TheVideoRewardUnlocksTheDriverShownWhenItArrives) {
  RecordingAdProvider& ads = addAdService();
  ads.ready[size_t(AdFormat::Rewarded)] = true;
  world.frame(1.f / 60);
  screen->NextPlayer(3);
  screen->buyPlayer();
  EXPECT_TRUE(screen->Players[3].Locked) << "nothing before the reward";
  screen->buyWithWatchVideo();
  EXPECT_EQ(Prefs::getString("UnlockedPlayer9"), "Purchased");
  EXPECT_TRUE(active(screen->Selection_UI.PlayBtn));
}

TEST_F(PlayerSelectPurchase, PlayAndBackLeaveThroughTheFakeLoadingScene) {
  screen->NextPlayer(2);
  screen->PlayLevel();  // not checked against the lock: the play button is hidden instead
  EXPECT_EQ(QZ_SaveData::Instance().finalPlayer(), 2);
  EXPECT_EQ(readPref(keys::AdMore), 5);
  EXPECT_EQ(readPref(keys::sceneName), "QZ_Gameplay");
  world.frame(1.f / 60);
  EXPECT_EQ(loaded, std::vector<std::string>{"FakeLoading"});

  reset();
  build({{.playerID = 0}});
  world.frame(1.f / 60);
  screen->BackBtn();
  EXPECT_EQ(readPref(keys::AdMore), 5);
  EXPECT_EQ(readPref(keys::sceneName), "QZ_LevelSelection");
  EXPECT_FALSE(hasPref(keys::selectedPlayer));
}

}  // namespace
}  // namespace qz::test
