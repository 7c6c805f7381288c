#pragma once
// The plain provider: starts the SDK, loads one advert of each full-screen format once it is up,
// shows what is ready and loads the next one when an advert closes or fails to display. Load
// failures are not retried here; that is the job of the full ad manager that replaces it.
#include <array>
#include <functional>
#include <string>
#include <vector>

#include "ads/AdProvider.h"
#include "ads/AdSettings.h"

namespace qz {

class SdkAdProvider final : public AdProvider {
 public:
  SdkAdProvider(AdSdk& sdk, AdSettings settings);
  ~SdkAdProvider() override;

  void begin(std::function<void()> onRewardEarned) override;
  void end() override;

  bool isReady(AdFormat format) const override;
  void show(AdFormat format) override;
  void load(AdFormat format) override;
  void setViewVisible(AdFormat format, bool visible) override;

  const AdUnitId& units() const { return units_; }

 private:
  void setUpFormats();
  const std::string& unitOf(AdFormat format) const;
  void reloadOnClose(AdFormat format);
  void applyView(AdFormat format);

  template <typename E, typename H>
  void listen(E& event, H handler) {
    const auto id = event.subscribe(std::move(handler));
    unsubscribers_.push_back([&event, id] { event.unsubscribe(id); });
  }

  AdSdk& sdk_;
  AdSettings settings_;
  AdUnitId units_;
  std::function<void()> onRewardEarned_;
  std::vector<std::function<void()>> unsubscribers_;
  bool begun_ = false;
  bool formatsReady_ = false;
  // Banner views asked for before the SDK was up are shown once it has created them.
  std::array<bool, 2> viewWanted_{};
};

}  // namespace qz
