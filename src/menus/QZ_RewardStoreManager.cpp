/*
 * Runs a row of reward cards that open one after another. Enabling the component rebuilds count
 * from the saved flags as the highest open card. Buying stores the coin amount and asks for a
 * rewarded video, whose reward adds the coins and opens the next card.
 */
#include "menus/QZ_RewardStoreManager.h"

#include "ads/ad_flows.h"
#include "core/QZ_SaveData.h"
#include "core/pref_keys.h"
#include "platform/ui/button.h"

namespace qz {

QZ_DESCRIBE(QZ_RewardStoreManager) { QZ_RewardStoreManager::describe(t); }

void QZ_RewardStoreManager::describe(TypeBuilder<QZ_RewardStoreManager>& t) {
  t.field("count", &QZ_RewardStoreManager::count);
  t.field("allButtons", &QZ_RewardStoreManager::allButtons);
  t.method("purchaseCoins", &QZ_RewardStoreManager::purchaseCoins);
  t.method("showInterstial", &QZ_RewardStoreManager::showInterstial);
  t.method("watchVideo", &QZ_RewardStoreManager::watchVideo);
  t.method("unlockNextCard", &QZ_RewardStoreManager::unlockNextCard);
}

int QZ_RewardStoreManager::refreshCards() {
  int highest = 0;
  for (size_t i = 0; i < allButtons.size(); ++i) {
    // Card 0 is open without a saved flag, so the row has a starting point.
    const bool open = i == 0 || readPref(keys::rewardBtnID(int(i))) == kOpen;
    if (open) highest = int(i);
    // A missing button is skipped only after its card has counted toward highest.
    if (!allButtons[i]) continue;
    if (Button* b = allButtons[i]->getComponent<Button>()) b->interactable = open;
  }
  return highest;
}

void QZ_RewardStoreManager::onEnable() { count = refreshCards(); }

void QZ_RewardStoreManager::purchaseCoins(int price) {
  // Kept in a member because the reward callback takes no arguments.
  value = price;
  showRewardedAdFor(*this, &QZ_RewardStoreManager::watchVideo);
}

void QZ_RewardStoreManager::watchVideo() {
  QZ_SaveData::Instance().addCoins(value);
  unlockNextCard();
}

void QZ_RewardStoreManager::unlockNextCard() {
  ++count;
  // Past the last card the round restarts: count returns to 0 and the saved flags are cleared.
  if (count > kLastCard) {
    count = 0;
    for (int card = 1; card <= kResetCards; ++card) writePref(keys::rewardBtnID(card), 0);
  }
  writePref(keys::rewardBtnID(count), kOpen);  // after a wrap: card 0's key, which nothing reads
  refreshCards();
}

void QZ_RewardStoreManager::showInterstial() {
  showInterstitialAndCheckTimer(world());
  writePref(keys::loadInterstitialAD, 5);
}

}  // namespace qz
