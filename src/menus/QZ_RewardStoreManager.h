#pragma once
// The store's row of reward cards: each card pays its coins for one rewarded video. Card 0 is
// always open, each paid video opens the next card, and after the last one the row starts over.
#include <vector>

#include "platform/engine/world.h"
#include "platform/reflect/reflect.h"

namespace qz {

class QZ_RewardStoreManager : public Component {
 public:
  static constexpr int kLastCard = 3;
  static constexpr int kOpen = 5;  // "rewardBtnID"+i holding this opens card i
  static constexpr int kResetCards = 4;  // cards 1..4 are closed again on a wrap

  int count = 0;  // the last opened card
  std::vector<Ref<GameObject>> allButtons;

  void onEnable() override;

  void purchaseCoins(int price);
  void showInterstial();
  // The reward callback of the card's video.
  void watchVideo();
  void unlockNextCard();

  static void describe(TypeBuilder<QZ_RewardStoreManager>& t);

 private:
  // Enables card 0 and every card whose key reads open; returns the highest enabled index.
  int refreshCards();

  int value = 0;  // coins of the card whose video is playing
};

}  // namespace qz
