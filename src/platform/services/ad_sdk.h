#pragma once
// The ad mediation service as the game sees it: start-up, consent, banner views and full-screen
// adverts, and the events they report. Events are delivered on the main thread from pump(), never
// from inside a request, so a handler may safely issue new requests.
#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace qz {

enum class AdFormat { Banner, MRec, Interstitial, Rewarded, AppOpen };
inline constexpr std::size_t kAdFormatCount = 5;

// "banner", "mrec", "interstitial", "rewarded", "appopen": the names scenario scripts use.
std::string_view toString(AdFormat format);
bool parseAdFormat(std::string_view text, AdFormat& out);
inline constexpr bool isFullScreen(AdFormat f) { return f != AdFormat::Banner && f != AdFormat::MRec; }

// Where a banner view sits on the screen.
enum class AdPosition { TopLeft, TopCenter, TopRight, Centered, CenterLeft, CenterRight, BottomLeft, BottomCenter, BottomRight };
std::string_view toString(AdPosition position);
bool parseAdPosition(std::string_view text, AdPosition& out);

// One advert as the network describes it; revenue is filled in on revenue reports.
struct AdInfo {
  std::string adUnitId;
  std::string networkName;
  std::string placement;
  double revenue = 0.0;              // in US dollars, for this one impression
  std::string revenuePrecision;      // how the network knows the revenue ("exact", "estimated", ...)
  AdFormat format = AdFormat::Banner;
  std::string countryCode;
};

struct AdError {
  int code = 0;
  std::string message;
};

struct AdReward {
  std::string label;
  int amount = 0;
};

// A minimal multicast callback: handlers run in subscription order; a handler may unsubscribe
// itself or any other during a raise (those not yet run are then skipped), and one subscribed
// during a raise first runs on the next raise.
template <typename... Args>
class AdEvent {
 public:
  using Handler = std::function<void(Args...)>;
  using Id = std::uint64_t;

  Id subscribe(Handler handler) {
    slots_.push_back({++lastId_, std::move(handler)});
    return lastId_;
  }

  // Returns false when no handler had that id.
  bool unsubscribe(Id id) {
    for (auto& s : slots_) {
      if (s.id == id && s.handler) {
        s.handler = nullptr;
        ++dead_;
        compact();
        return true;
      }
    }
    return false;
  }

  void unsubscribeAll() {
    for (auto& s : slots_) s.handler = nullptr;
    dead_ = slots_.size();
    compact();
  }

  void raise(Args... args) {
    ++raising_;
    const std::size_t n = slots_.size();  // late subscribers wait for the next raise
    for (std::size_t i = 0; i < n; ++i) {
      if (!slots_[i].handler) continue;
      // Call a copy: the handler may subscribe (reallocating slots_) or unsubscribe itself.
      Handler h = slots_[i].handler;
      h(args...);
    }
    --raising_;
    compact();
  }

  std::size_t size() const { return slots_.size() - dead_; }

 private:
  struct Slot {
    Id id;
    Handler handler;
  };
  void compact() {
    if (raising_ > 0 || dead_ == 0) return;
    std::erase_if(slots_, [](const Slot& s) { return !s.handler; });
    dead_ = 0;
  }

  std::vector<Slot> slots_;
  Id lastId_ = 0;
  std::size_t dead_ = 0;
  int raising_ = 0;
};

// The events of one advert format. Every handler gets the ad unit id first.
struct AdFormatEvents {
  AdEvent<const std::string&, const AdInfo&> onAdLoaded;
  AdEvent<const std::string&, const AdError&> onAdLoadFailed;
  AdEvent<const std::string&, const AdInfo&> onAdDisplayed;
  AdEvent<const std::string&, const AdError&, const AdInfo&> onAdDisplayFailed;
  AdEvent<const std::string&, const AdInfo&> onAdHidden;
  AdEvent<const std::string&, const AdInfo&> onAdClicked;
  AdEvent<const std::string&, const AdInfo&> onAdRevenuePaid;
  AdEvent<const std::string&, const AdReward&, const AdInfo&> onRewardReceived;  // rewarded only

  void unsubscribeAll();
};

class AdSdk {
 public:
  AdSdk() = default;
  AdSdk(const AdSdk&) = delete;
  AdSdk& operator=(const AdSdk&) = delete;
  virtual ~AdSdk() = default;

  // Start-up. The key is a setting of the game; onSdkInitialized follows once the network is up.
  virtual void initialize(std::string_view sdkKey) = 0;
  virtual bool isInitialized() const = 0;

  // Consent: whether the user has agreed to personalised adverts, and the dialog that asks.
  virtual bool hasUserConsent() const = 0;
  virtual void setHasUserConsent(bool consent) = 0;
  virtual void showConsentDialog() = 0;

  // Banner and medium-rectangle views: created hidden, then shown and hidden at will.
  virtual void createBanner(const std::string& adUnitId, AdPosition position) = 0;
  virtual void setBannerPlacement(const std::string& adUnitId, const std::string& placement) = 0;
  virtual void showBanner(const std::string& adUnitId) = 0;
  virtual void hideBanner(const std::string& adUnitId) = 0;
  virtual void destroyBanner(const std::string& adUnitId) = 0;

  virtual void createMRec(const std::string& adUnitId, AdPosition position) = 0;
  virtual void setMRecPlacement(const std::string& adUnitId, const std::string& placement) = 0;
  virtual void showMRec(const std::string& adUnitId) = 0;
  virtual void hideMRec(const std::string& adUnitId) = 0;
  virtual void destroyMRec(const std::string& adUnitId) = 0;

  // Full-screen adverts: load, ask readiness, show (an empty placement means none).
  virtual void loadInterstitial(const std::string& adUnitId) = 0;
  virtual bool isInterstitialReady(const std::string& adUnitId) const = 0;
  virtual void showInterstitial(const std::string& adUnitId, const std::string& placement = {}) = 0;

  virtual void loadRewardedAd(const std::string& adUnitId) = 0;
  virtual bool isRewardedAdReady(const std::string& adUnitId) const = 0;
  virtual void showRewardedAd(const std::string& adUnitId, const std::string& placement = {}) = 0;

  virtual void loadAppOpenAd(const std::string& adUnitId) = 0;
  virtual bool isAppOpenAdReady(const std::string& adUnitId) const = 0;
  virtual void showAppOpenAd(const std::string& adUnitId, const std::string& placement = {}) = 0;

  // Delivers the events that arrived since the last call. The engine calls it once per frame on
  // the main thread.
  virtual void pump() = 0;

  AdEvent<> onSdkInitialized;
  AdFormatEvents& events(AdFormat format) { return events_[static_cast<std::size_t>(format)]; }

 protected:
  void unsubscribeAllEvents();

 private:
  std::array<AdFormatEvents, kAdFormatCount> events_;
};

// The ad service of this process.
AdSdk& adSdk();

}  // namespace qz
