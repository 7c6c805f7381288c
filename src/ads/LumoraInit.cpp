/*
 * Hands the attribution SDK its key in two steps, preInitialize and then initialize, with logging
 * callbacks and a remote configuration set up in between. The callbacks capture nothing, so they
 * do not depend on this component still existing when they run.
 */
#include "ads/LumoraInit.h"

#include "ads/AnalyticsSettings.h"
#include "platform/scene_io/asset_library.h"
#include "platform/services/attribution.h"
#include "platform/services/log.h"

namespace qz {

QZ_DESCRIBE(LumoraInit) { LumoraInit::describe(t); }

void LumoraInit::describe(TypeBuilder<LumoraInit>&) {}

void LumoraInit::start() {
  const AnalyticsSettings* loaded = Resources::load<AnalyticsSettings>(AnalyticsSettings::kResourceName);
  // Without the settings resource the key is empty, and both calls below still run with it.
  const std::string key = loaded ? loaded->attributionAppKey : std::string();
  attribution().preInitialize(key);

  AttributionConfig config;
  config.logging = true;
  config.onInitialized = [](int code) { Log::debug("initialization Success: {}", code); };
  config.onAttribution = [](int errorCode, const AttributionData& data) {
    if (errorCode != 0) return Log::debug("errorCode = {}", errorCode);
    std::string text;
    // The separator goes before each pair but the first: a=1 and b=2 give "a: 1, b: 2", which the
    // log line wraps in braces.
    for (const auto& [k, v] : data) text += (text.empty() ? "" : ", ") + k + ": " + v;
    Log::debug("attSuccessCallback ={{{}}}", text);
  };
  AttributionRemoteConfig remote;
  remote.enabled = true;
  remote.merge = RemoteConfigMerge::Overwrite;
  attribution().initialize(key, std::move(config), std::move(remote));
}

}  // namespace qz
