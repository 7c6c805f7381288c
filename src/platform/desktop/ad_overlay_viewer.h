#pragma once
// The viewer in front of the simulated ad network's full-screen adverts: a countdown runs while
// an advert is on screen; an interstitial or app-open advert may be closed once it ends, a
// rewarded video at any time, and its reward is earned when the countdown ends first. The
// viewer only uses the network's viewer controls (grantReward, closeAd), never its internals.
#include <algorithm>
#include <optional>

#include "platform/services/ad_network_sim.h"

namespace qz {

class AdOverlayViewer {
 public:
  static constexpr float kSkipSeconds = 5.f;    // interstitial and app-open adverts
  static constexpr float kRewardSeconds = 10.f;  // rewarded videos

  // Follows what the network shows; `dt` in real seconds.
  void update(SimulatedAdNetwork& network, float dt) {
    const std::optional<AdFormat> now = network.visibleFullScreen();
    if (now != format_) {
      format_ = now;
      elapsed_ = 0.f;
      rewarded_ = false;
      return;
    }
    if (!format_) return;
    elapsed_ += dt;
    if (*format_ == AdFormat::Rewarded && !rewarded_ && elapsed_ >= kRewardSeconds)
      rewarded_ = network.grantReward();
  }

  std::optional<AdFormat> format() const { return format_; }
  float duration() const { return format_ == AdFormat::Rewarded ? kRewardSeconds : kSkipSeconds; }
  // Seconds left on the countdown (0 once it ended).
  float remaining() const { return format_ ? std::max(0.f, duration() - elapsed_) : 0.f; }
  bool rewardEarned() const { return rewarded_; }
  bool closable() const {
    return format_ && (*format_ == AdFormat::Rewarded || elapsed_ >= kSkipSeconds);
  }

  // The viewer presses the close button; false while it may not close yet.
  bool close(SimulatedAdNetwork& network) {
    if (!closable() || !network.closeAd()) return false;
    format_.reset();
    elapsed_ = 0.f;
    rewarded_ = false;
    return true;
  }

 private:
  std::optional<AdFormat> format_;
  float elapsed_ = 0.f;
  bool rewarded_ = false;
};

}  // namespace qz
