/*
 * Keeps everything the game reports in one process-wide recorder, which attribution() exposes
 * through the plain interface. Results must be set before initialize(), because it runs the
 * callbacks itself before returning.
 */
#include "platform/services/attribution.h"

#include "platform/services/log.h"

namespace qz {

void AttributionRecorder::preInitialize(std::string_view appKey) {
  if (appKey.empty()) Log::error("attribution: pre-initialised without an app key");
  preInitKey_ = std::string(appKey);
}

void AttributionRecorder::initialize(std::string_view appKey, AttributionConfig config,
                                     AttributionRemoteConfig remote) {
  if (initKey_) {
    Log::warning("attribution: initialised twice; the second start is ignored");
    return;
  }
  if (appKey.empty()) Log::error("attribution: initialised without an app key");
  // An empty key is stored too and still counts as started. The key is set before the callbacks
  // run, so a nested initialize() from one of them is ignored.
  initKey_ = std::string(appKey);
  config_ = std::move(config);
  remote_ = std::move(remote);
  if (config_.onInitialized) config_.onInitialized(initCode_);
  if (config_.onAttribution) config_.onAttribution(attributionError_, attributionData_);
}

void AttributionRecorder::setAttributionResult(int errorCode, AttributionData data) {
  attributionError_ = errorCode;
  attributionData_ = std::move(data);
}

// Assigns over the same object, so references from attribution() stay valid.
void AttributionRecorder::resetForTests() { *this = AttributionRecorder(); }

AttributionRecorder& attributionRecorder() {
  static AttributionRecorder recorder;
  return recorder;
}

AttributionSdk& attribution() { return attributionRecorder(); }

}  // namespace qz
