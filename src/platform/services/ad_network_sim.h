#pragma once
// The ad network of this machine: answers the game's requests like a real mediation service
// would, one frame late, while scenario scripts and tests decide whether adverts are available,
// when the viewer earns a reward, closes an advert, or an impression is paid.
#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/services/ad_sdk.h"

namespace qz {

// What the network answers to a load request of a format: an advert, a failure, or silence
// (the request stays open until the availability changes).
enum class Availability { Ready, Fail, None };
std::string_view toString(Availability availability);  // "ready", "fail", "none"
bool parseAvailability(std::string_view text, Availability& out);

class SimulatedAdNetwork final : public AdSdk {
 public:
  static constexpr int kErrorNoFill = 1;      // load: the network had no advert
  static constexpr int kErrorNotReady = 2;    // show: no advert loaded for that unit
  static constexpr int kErrorAdShowing = 3;   // show: another full-screen advert is open
  static constexpr std::string_view kNetworkName = "QZ Simulated Network";
  static constexpr std::string_view kCountryCode = "US";
  static constexpr int kDefaultAutoCompletePumps = 120;

  SimulatedAdNetwork();

  // The network behind adSdk().
  static SimulatedAdNetwork& instance();
  // Back to a freshly started process: no subscribers, no adverts, every format Ready.
  void resetForTests();

  // --- AdSdk ---
  void initialize(std::string_view sdkKey) override;
  bool isInitialized() const override { return initialized_; }

  bool hasUserConsent() const override { return consent_; }
  void setHasUserConsent(bool consent) override { consent_ = consent; }
  void showConsentDialog() override;  // the simulated user accepts

  void createBanner(const std::string& adUnitId, AdPosition position) override;
  void setBannerPlacement(const std::string& adUnitId, const std::string& placement) override;
  void showBanner(const std::string& adUnitId) override;
  void hideBanner(const std::string& adUnitId) override;
  void destroyBanner(const std::string& adUnitId) override;

  void createMRec(const std::string& adUnitId, AdPosition position) override;
  void setMRecPlacement(const std::string& adUnitId, const std::string& placement) override;
  void showMRec(const std::string& adUnitId) override;
  void hideMRec(const std::string& adUnitId) override;
  void destroyMRec(const std::string& adUnitId) override;

  void loadInterstitial(const std::string& adUnitId) override;
  bool isInterstitialReady(const std::string& adUnitId) const override;
  void showInterstitial(const std::string& adUnitId, const std::string& placement = {}) override;

  void loadRewardedAd(const std::string& adUnitId) override;
  bool isRewardedAdReady(const std::string& adUnitId) const override;
  void showRewardedAd(const std::string& adUnitId, const std::string& placement = {}) override;

  void loadAppOpenAd(const std::string& adUnitId) override;
  bool isAppOpenAdReady(const std::string& adUnitId) const override;
  void showAppOpenAd(const std::string& adUnitId, const std::string& placement = {}) override;

  void pump() override;

  // --- Controls (scenario scripts, tests, the headless demo) ---
  // Decides the answer to load requests of a format; open requests are answered on the next pump.
  void setAvailability(AdFormat format, Availability availability);
  Availability availability(AdFormat format) const { return availability_[index(format)]; }
  // The viewer earns the reward of the rewarded video on screen. False when none is open.
  bool grantReward();
  // The viewer closes the full-screen advert on screen. False when none is open.
  bool closeAd();
  // One paid impression of the advert of that format shown last. False when none was ever shown.
  bool payRevenue(AdFormat format, double value);
  // The headless demo's viewer: closes each full-screen advert after `pumps` frames, first
  // earning the reward of a rewarded video. Off by default.
  void setAutoComplete(bool enabled, int pumps = kDefaultAutoCompletePumps);

  // --- Observations ---
  // Full-screen adverts actually shown; banner views each time they go from hidden to shown.
  int shownCount(AdFormat format) const { return shown_[index(format)]; }
  // Every load request the game made for a format, answered or not.
  int loadRequestCount(AdFormat format) const { return loadRequests_[index(format)]; }
  // A banner view of that format is shown, or a full-screen advert of that format is open.
  bool isVisible(AdFormat format) const;
  std::optional<AdFormat> visibleFullScreen() const;
  // Position of the created banner view of that format (the game creates one per format).
  std::optional<AdPosition> viewPosition(AdFormat format) const;
  int consentDialogCount() const { return consentDialogs_; }
  const std::string& sdkKey() const { return sdkKey_; }

 private:
  using Key = std::pair<AdFormat, std::string>;
  struct Unit {
    bool loading = false;
    bool loaded = false;
    bool waiting = false;  // load parked while the format's availability is None
    // Banner views only.
    bool created = false;
    bool visible = false;
    AdPosition position = AdPosition::TopLeft;
    std::string placement;
  };
  struct OpenAd {
    AdFormat format;
    AdInfo info;
    std::uint64_t openedAtPump;
  };

  static std::size_t index(AdFormat f) { return static_cast<std::size_t>(f); }
  static AdInfo makeInfo(AdFormat format, const std::string& adUnitId, const std::string& placement);

  void requestLoad(AdFormat format, const std::string& adUnitId);
  void answerLoad(const Key& key);
  bool isReady(AdFormat format, const std::string& adUnitId) const;
  void showFullScreen(AdFormat format, const std::string& adUnitId, const std::string& placement);
  void createView(AdFormat format, const std::string& adUnitId, AdPosition position);
  Unit* findView(AdFormat format, const std::string& adUnitId, std::string_view action);
  void setViewPlacement(AdFormat format, const std::string& adUnitId, const std::string& placement);
  void showView(AdFormat format, const std::string& adUnitId);
  void hideView(AdFormat format, const std::string& adUnitId);
  void destroyView(AdFormat format, const std::string& adUnitId);
  void post(std::function<void()> delivery) { queue_.push_back(std::move(delivery)); }

  std::map<Key, Unit> units_;
  std::vector<std::function<void()>> queue_;  // deliveries for the next pump, in request order
  std::optional<OpenAd> open_;
  std::array<Availability, kAdFormatCount> availability_{};
  std::array<int, kAdFormatCount> shown_{};
  std::array<int, kAdFormatCount> loadRequests_{};
  std::array<std::optional<AdInfo>, kAdFormatCount> lastShown_{};
  std::string sdkKey_;
  bool initializing_ = false;
  bool initialized_ = false;
  bool consent_ = false;
  int consentDialogs_ = 0;
  bool autoComplete_ = false;
  int autoCompletePumps_ = kDefaultAutoCompletePumps;
  std::uint64_t pumpCount_ = 0;
  std::uint64_t generation_ = 0;  // bumped by resetForTests so a pump in progress stops delivering
};

}  // namespace qz
