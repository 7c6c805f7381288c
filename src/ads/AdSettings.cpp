/*
 * Turns the settings record into values callers can use. load() copies the loaded resource or
 * hands back defaults, and the two position getters parse their text on each call, so a bad name
 * is logged again each time it is asked for.
 */
#include "ads/AdSettings.h"

#include "platform/scene_io/asset_library.h"
#include "platform/services/log.h"

namespace qz {
namespace {

AdPosition positionOrDefault(const std::string& text, std::string_view what) {
  AdPosition position = AdPosition::TopLeft;
  if (!parseAdPosition(text, position)) {
    Log::error("AdSettings.{}: '{}' is not a screen position; using top-left", what, text);
    // Set again so that the fallback holds whatever the failed parse left in the output.
    position = AdPosition::TopLeft;
  }
  return position;
}

}  // namespace

AdPosition AdSettings::bannerScreenPosition() const { return positionOrDefault(bannerPosition, "bannerPosition"); }

AdPosition AdSettings::mrecScreenPosition() const {
  return positionOrDefault(MediumRectanglePosition, "MediumRectanglePosition");
}

AdSettings AdSettings::load() {
  const AdSettings* settings = Resources::load<AdSettings>(kResourceName);
  return settings ? *settings : AdSettings{};
}

}  // namespace qz
