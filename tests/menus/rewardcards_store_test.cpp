/*
 * Exercises the store's row of four video cards and the labels that show coins and gems. Opening
 * the store rebuilds the row from marks in Prefs; buying a card installs a reward callback, and
 * running that callback pays the coins and opens the next card. The tests call the callback
 * themselves in place of a finished video. The label tests change the balance through QZ_SaveData
 * and check which labels follow.
 */
#include <gtest/gtest.h>

#include "core/QZ_SaveData.h"
#include "menus/QZ_CashUpdate.h"
#include "menus/QZ_RewardStoreManager.h"
#include "menus/menus_fixture.h"
#include "platform/ui/button.h"

namespace qz::test {
namespace {

class RewardCardsTest : public MenusFixture {
 protected:
  // A card is identified to the manager by its price, which is also the number of coins its video
  // pays.
  static constexpr int kPrices[4] = {100, 250, 500, 1000};

  void build() {
    RecordingAdProvider& ads = addAdService();
    // Marks a rewarded ad as loaded, so that a purchase has a video to show.
    ads.ready[size_t(AdFormat::Rewarded)] = true;
    world.beginBuild();
    // The store is built inactive so that a test can write its marks to Prefs before open() makes
    // the manager read them.
    store = object("Store", false);
    auto* m = store->addComponent<QZ_RewardStoreManager>();
    for (int i = 0; i < 4; ++i) {
      GameObject* card = object("Card", true, &store->transform());
      card->addComponent<Button>();
      m->allButtons.push_back(card);
    }
    manager = m;
    world.endBuild();
  }
  void open() { store->setActive(true); }
  std::vector<bool> enabled() const {
    std::vector<bool> out;
    for (const auto& card : manager->allButtons) out.push_back(card->getComponent<Button>()->interactable);
    return out;
  }
  // A card's video played to its reward.
  void paidVideo(int card) {
    manager->purchaseCoins(kPrices[card]);
    // The purchase itself must have installed the callback. Without this check, calling an empty
    // one would end the test with an exception instead of a clear failure.
    ASSERT_TRUE(AdMediation_Handler::NotifyReward);
    AdMediation_Handler::NotifyReward();
    // Cleared so that the next purchase has to install its own callback; a leftover one would
    // satisfy the assert above.
    AdMediation_Handler::NotifyReward = nullptr;
  }

  GameObject* store = nullptr;
  QZ_RewardStoreManager* manager = nullptr;
};

// The running total goes 100, 350, 850, 1850. The fourth payment still counts in full, but it also
// closes cards two to four and sets the count back to 0.
TEST_F(RewardCardsTest, EachPaidVideoOpensTheNextCardAndTheFourthStartsOver) {
  build();
  open();
  EXPECT_EQ(enabled(), (std::vector<bool>{true, false, false, false}));
  EXPECT_EQ(manager->count, 0);
  const std::vector<std::vector<bool>> after = {
      {true, true, false, false}, {true, true, true, false}, {true, true, true, true}, {true, false, false, false}};
  int coins = 0;
  for (int video = 0; video < 4; ++video) {
    paidVideo(video);
    coins += kPrices[video];
    EXPECT_EQ(enabled(), after[size_t(video)]) << "after video " << video + 1;
    EXPECT_EQ(QZ_SaveData::Instance().Coins(), coins);
  }
  EXPECT_EQ(manager->count, 0);
  // The marks in Prefs must be reset too, or the next opening would bring the finished row back.
  for (int card = 1; card <= 4; ++card) EXPECT_EQ(Prefs::getInt("rewardBtnID" + std::to_string(card)), 0);
}

TEST_F(RewardCardsTest, ReopeningTheStoreRebuildsTheRowFromTheStore) {
  Prefs::setInt("rewardBtnID1", 5);
  Prefs::setInt("rewardBtnID2", 5);
  Prefs::setInt("rewardBtnID3", 4);  // only 5 opens a card
  build();
  open();
  // Two marks equal 5, so the count is 2 and the open cards are those two plus the next one.
  EXPECT_EQ(manager->count, 2);
  EXPECT_EQ(enabled(), (std::vector<bool>{true, true, true, false}));
  store->setActive(false);
  open();
  // This runs after a second opening, which must not count the same marks twice: one more video
  // opens just the fourth card.
  paidVideo(2);  // the card played decides the pay, not its place in the row
  EXPECT_EQ(QZ_SaveData::Instance().Coins(), 500);
  EXPECT_EQ(enabled(), (std::vector<bool>{true, true, true, true}));
}

TEST_F(RewardCardsTest, AClosedVideoOrAMissingAdServicePaysNothing) {
  build();
  open();
  manager->purchaseCoins(100);  // shown, then closed before its reward
  AdMediation_Handler::NotifyReward = nullptr;
  world.destroy(&AdMediation_Handler::Instance->gameObject());
  // The frame lets the destruction take effect, so the next purchase meets no ad service at all.
  world.frame(0.02f);
  manager->purchaseCoins(100);
  EXPECT_FALSE(AdMediation_Handler::NotifyReward);
  EXPECT_EQ(QZ_SaveData::Instance().Coins(), 0);
  EXPECT_EQ(enabled(), (std::vector<bool>{true, false, false, false}));
}

// The debt is a value kept in Prefs, so it can be recorded while no service exists to show the ad.
TEST_F(RewardCardsTest, TheCloseButtonOwesAnInterstitialEvenWithoutTheAdService) {
  build();
  open();
  world.destroy(&AdMediation_Handler::Instance->gameObject());
  world.frame(0.02f);
  manager->showInterstial();
  EXPECT_EQ(Prefs::getInt("loadInterstitialAD"), 5);
}

class CashLabelTest : public MenusFixture {
 protected:
  QZ_CashUpdate* label(bool cash, bool gems) {
    world.beginBuild();
    GameObject* o = object("Label");
    auto* l = o->addComponent<QZ_CashUpdate>();
    l->CashText = o->addComponent<Text>();
    l->GemsText = object("GemsText")->addComponent<Text>();
    l->cash = cash;
    l->gems = gems;
    world.endBuild();
    return l;
  }
};

// The first label has both flags set, and there cash wins: its gems text stays empty even when
// gems change. Starting balances are stored before the labels exist and appear after the first
// frame.
TEST_F(CashLabelTest, ACoinLabelFollowsOnlyTheCoinEvent) {
  Prefs::setInt("coins", 1200);
  Prefs::setInt("gems", 7);
  QZ_CashUpdate* both = label(true, true);
  QZ_CashUpdate* gems = label(false, true);
  world.frame(0.02f);
  EXPECT_EQ(both->CashText->text, "1200");
  EXPECT_EQ(both->GemsText->text, "");
  EXPECT_EQ(gems->GemsText->text, "7");
  QZ_SaveData::Instance().Gems(9);
  EXPECT_EQ(gems->GemsText->text, "9");
  EXPECT_EQ(both->GemsText->text, "");
  // The call sets the balance instead of adding to it: from 1200 the label goes to -40, not 1160.
  // Negative amounts are shown as they are.
  QZ_SaveData::Instance().Coins(-40);
  EXPECT_EQ(both->CashText->text, "-40");
}

// An inactive label misses the change to 20, and reactivating it does not read the balance again.
// It catches up only at the next event.
TEST_F(CashLabelTest, AReactivatedLabelKeepsItsTextUntilTheNextChange) {
  Prefs::setInt("coins", 10);
  QZ_CashUpdate* l = label(true, false);
  world.frame(0.02f);
  l->gameObject().setActive(false);
  QZ_SaveData::Instance().Coins(20);
  EXPECT_EQ(l->CashText->text, "10");
  l->gameObject().setActive(true);
  world.frame(0.02f);
  EXPECT_EQ(l->CashText->text, "10");
  QZ_SaveData::Instance().Coins(30);
  EXPECT_EQ(l->CashText->text, "30");
}

}  // namespace
}  // namespace qz::test
