#pragma once
// Install attribution as the game uses it: start-up with an app key (a setting) and a report of
// each paid advert impression. This machine records both in memory.
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qz {

using AttributionData = std::map<std::string, std::string>;

struct AttributionConfig {
  bool logging = false;
  bool debugMode = false;
  std::string dataProtectionRegion;  // empty: none
  bool adPersonalization = false;
  bool adUserData = false;
  bool report2G = false;
  bool childDirected = false;
  bool kidsApp = false;
  bool delayedDeepLinks = false;
  int trackingAuthorizationWaitSeconds = 0;  // 0: do not wait
  std::string socialAppId;                   // empty: none
  // Start-up finished, with the service's result code.
  std::function<void(int code)> onInitialized;
  // The install's attribution: error code 0 means `data` holds it.
  std::function<void(int errorCode, const AttributionData& data)> onAttribution;
};

// How remotely configured values combine with the local ones.
enum class RemoteConfigMerge { Overwrite, KeepLocal };

struct AttributionRemoteConfig {
  bool enabled = false;
  RemoteConfigMerge merge = RemoteConfigMerge::Overwrite;
  std::vector<std::string> idProperties;
};

// One paid advert impression.
struct AdImpressionRecord {
  std::string network;             // the network that served the advert
  std::string mediationPlatform;
  std::optional<std::string> advertisingAppId;
  std::string adId;                // the ad unit id
  int adType = 0;                  // the attribution service's code of the advert format
  double ecpm = 0.0;               // revenue per thousand impressions
  std::string currency;
  bool rendered = false;
  std::map<std::string, std::string> customProperties;
};

class AttributionSdk {
 public:
  virtual ~AttributionSdk() = default;

  virtual void preInitialize(std::string_view appKey) = 0;
  // The callbacks of `config` run once start-up completes and once attribution is known.
  virtual void initialize(std::string_view appKey, AttributionConfig config, AttributionRemoteConfig remote) = 0;
  virtual void trackAdRevenue(const AdImpressionRecord& record) = 0;
};

class AttributionRecorder final : public AttributionSdk {
 public:
  void preInitialize(std::string_view appKey) override;
  // Runs both callbacks at once with the results set below (default: code 0, no data).
  void initialize(std::string_view appKey, AttributionConfig config, AttributionRemoteConfig remote) override;
  void trackAdRevenue(const AdImpressionRecord& record) override { impressions_.push_back(record); }

  // Controls and observations.
  void setInitializationResult(int code) { initCode_ = code; }
  void setAttributionResult(int errorCode, AttributionData data);

  const std::optional<std::string>& preInitializedKey() const { return preInitKey_; }
  const std::optional<std::string>& initializedKey() const { return initKey_; }
  const AttributionConfig& config() const { return config_; }
  const AttributionRemoteConfig& remoteConfig() const { return remote_; }
  const std::vector<AdImpressionRecord>& impressions() const { return impressions_; }
  void resetForTests();

 private:
  std::optional<std::string> preInitKey_;
  std::optional<std::string> initKey_;
  AttributionConfig config_;
  AttributionRemoteConfig remote_;
  std::vector<AdImpressionRecord> impressions_;
  int initCode_ = 0;
  int attributionError_ = 0;
  AttributionData attributionData_;
};

// The attribution service of this process, and the recorder behind it.
AttributionSdk& attribution();
AttributionRecorder& attributionRecorder();

}  // namespace qz
