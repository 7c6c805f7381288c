/*
 * Checks which buy buttons a locked driver offers, how coins, gems or a video unlock it, and what
 * is stored when the screen is left. A test selects a driver with NextPlayer(), and buyPlayer()
 * then deals with the driver on show. Drivers are selected by their index in the list but stored
 * under their id, so index 1 is kept as UnlockedPlayer7. A bought driver is recognised by the text
 * "Purchased" under that key.
 */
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
    // The ids differ from the indexes on purpose, so mixing them up would show in the stored keys.
    // CoinsPrice also holds the price in gems: the third driver costs 40 gems.
    build({{.playerID = 0},
           {.playerID = 7, .Locked = true, .UnlockThroughCoins = true, .CoinsPrice = 1500},
           {.playerID = 8, .Locked = true, .UnlockThroughGems = true, .CoinsPrice = 40},
           {.playerID = 9, .Locked = true, .UnlockThroughWatchVideo = true}});
    world.frame(1.f / 60);
  }
};

TEST_F(PlayerSelectPurchase, EachKindOffersItsOwnButtons) {
  // A driver sold for coins offers the video as well, while one sold for gems offers gems alone.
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

// The price in the driver's own currency (exactly, or with some left over) buys it, stores it as
// bought and shows it owned; the other currency is left alone.
struct Purchase {
  const char* name;
  int driver;
  int coins, gems;  // before
  const char* price;
  int coinsAfter, gemsAfter;
  const char* key;
};
// Each row gets its own screen from SetUp(), so one purchase cannot affect the next.
class PlayerSelectBuy : public PlayerSelectPurchase, public ::testing::WithParamInterface<Purchase> {};

TEST_P(PlayerSelectBuy, EnoughFundsBuyTheDriverAndShowIt) {
  const Purchase& c = GetParam();
  // Both currencies are filled, so charging the wrong one would show.
  QZ_SaveData::Instance().Coins(c.coins);
  QZ_SaveData::Instance().Gems(c.gems);
  screen->NextPlayer(c.driver);
  EXPECT_EQ(screen->Selection_UI.playerPrice->text, c.price);
  screen->buyPlayer();
  EXPECT_EQ(QZ_SaveData::Instance().Coins(), c.coinsAfter);
  EXPECT_EQ(QZ_SaveData::Instance().Gems(), c.gemsAfter);
  EXPECT_EQ(Prefs::getString(c.key), "Purchased");
  EXPECT_FALSE(screen->Players[size_t(c.driver)].Locked);
  const Selection_Elements& ui = screen->Selection_UI;
  EXPECT_TRUE(active(ui.PlayBtn));
  EXPECT_TRUE(active(ui.customizedButton));
  EXPECT_FALSE(active(ui.BuyButton) || active(ui.buywithGems) || active(ui.buywithWatchVideo) ||
               active(ui.priceObject));
  EXPECT_TRUE(ownedMark(c.driver));
  EXPECT_FALSE(active(screen->unsufficintCash));
}

// The first row pays 1500 of 1500 and keeps its 3 gems; the second pays 40 of 45 gems, leaving 5,
// and keeps its 7 coins. The row's name becomes part of the test name, so it may hold only
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Currencies, PlayerSelectBuy,
                         ::testing::Values(Purchase{"ExactCoins", 1, 1500, 3, "1500", 0, 3, "UnlockedPlayer7"},
                                           Purchase{"MoreGems", 2, 7, 45, "40", 7, 5, "UnlockedPlayer8"}),
                         [](const ::testing::TestParamInfo<Purchase>& p) { return std::string(p.param.name); });

TEST_F(PlayerSelectPurchase, ShortFundsChangeNothingAndOnlyCoinsSaySo) {
  // One short of each price, 1500 coins and 40 gems, so the comparison is tested right at its
  // edge.
  QZ_SaveData::Instance().Coins(1499);
  QZ_SaveData::Instance().Gems(39);
  // The gem driver goes first, while the message is still off; after the failed coin purchase this
  // check could not tell who had shown it.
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

TEST_F(PlayerSelectPurchase, OnlyTheExactMarkerOwnsADriver) {
  for (const char* stored : {"purchased", "Purchased ", "1", ""}) {
    SCOPED_TRACE(stored);
    Prefs::setString("UnlockedPlayer7", stored);
    // Selecting the driver reads the store again, so each text is judged in turn without a new
    // screen.
    screen->NextPlayer(1);
    EXPECT_TRUE(screen->Players[1].Locked);
    EXPECT_FALSE(ownedMark(1));
  }
  // The first driver's lock belongs to the scene, whatever the store says.
  screen->Players[0].Locked = true;
  Prefs::setString("UnlockedPlayer0", "Purchased");
  // Called directly so that the lock set by hand meets the stored mark; the first driver must come
  // out still locked.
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
  // This stands for the arriving reward: it unlocks the driver on show, index 3, which is stored
  // under id 9.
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
  // The scene name is stored at once, but the load itself is checked after one more frame.
  world.frame(1.f / 60);
  EXPECT_EQ(loaded, std::vector<std::string>{"FakeLoading"});

  // PlayLevel() above has stored a selected driver; a clean store is needed to see that BackBtn()
  // stores none.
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
