#pragma once
// What the ad service needs from whatever loads and shows the adverts. The service keeps the
// game's call contract (what shows when, who gets a reward); a provider owns the SDK traffic
// (start-up, loads, retries, revenue). Replacing the provider never changes what callers see.
#include <functional>

#include "platform/services/ad_sdk.h"

namespace qz {

class AdProvider {
 public:
  AdProvider() = default;
  AdProvider(const AdProvider&) = delete;
  AdProvider& operator=(const AdProvider&) = delete;
  virtual ~AdProvider() = default;

  // Starts the SDK and sets up the formats. `onRewardEarned` runs each time the SDK reports that
  // the viewer earned the reward of the rewarded video on screen.
  virtual void begin(std::function<void()> onRewardEarned) = 0;
  // Drops every SDK subscription; nothing is called back afterwards.
  virtual void end() = 0;

  // Full-screen formats (interstitial, rewarded, app-open).
  virtual bool isReady(AdFormat format) const = 0;
  virtual void show(AdFormat format) = 0;  // the caller has checked isReady
  virtual void load(AdFormat format) = 0;

  // Banner views (banner, MRec).
  virtual void setViewVisible(AdFormat format, bool visible) = 0;
};

}  // namespace qz
