/*
 * The watch method pays nothing itself: it passes rewardVideoDone as the callback, which reads the
 * saved coin balance and writes it back with kCoins added, so 50 becomes 250.
 */
#include "core/rewardVideo.h"

#include "ads/ad_flows.h"
#include "core/QZ_SaveData.h"

namespace qz {

QZ_DESCRIBE(rewardVideo) { rewardVideo::describe(t); }

void rewardVideo::describe(TypeBuilder<rewardVideo>& t) {
  t.method("watchRewardVideo", &rewardVideo::watchRewardVideo);
  t.method("rewardVideoDone", &rewardVideo::rewardVideoDone);
}

void rewardVideo::watchRewardVideo() {
  showRewardedAdFor(*this, &rewardVideo::rewardVideoDone);
  checkSceneInterstitial(world());
}

void rewardVideo::rewardVideoDone() {
  QZ_SaveData& save = QZ_SaveData::Instance();
  save.Coins(save.Coins() + kCoins);
}

}  // namespace qz
