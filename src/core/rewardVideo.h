#pragma once
// A coin button: a rewarded video whose reward adds 200 coins. Lives with the save data it pays
// into (the ad placements below it cannot reach the save data).
#include "platform/engine/component.h"
#include "platform/reflect/reflect.h"

namespace qz {

class rewardVideo : public Component {
 public:
  static constexpr int kCoins = 200;

  void watchRewardVideo();
  void rewardVideoDone();

  static void describe(TypeBuilder<rewardVideo>& t);
};

}  // namespace qz
