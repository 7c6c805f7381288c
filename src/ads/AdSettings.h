#pragma once
// How the ad service reaches the mediation platform: the SDK key, the live and test ad units and
// where the two banner views sit. Read from resources/AdSettings.json.
#include <string>
#include <string_view>

#include "ads/AdUnitId.h"
#include "platform/reflect/field_codec.h"
#include "platform/services/ad_sdk.h"

namespace qz {

struct AdSettings {
  static constexpr std::string_view kResourceName = "AdSettings";

  std::string sdkKey;
  bool testAD = false;  // use the test units instead of the live ones
  // Screen positions by their SDK names ("top-left", "bottom-center", ...).
  std::string bannerPosition = "top-left";
  std::string MediumRectanglePosition = "top-left";
  AdUnitId AndroidAdnex_ID;  // live units
  AdUnitId TestAdnex_ID;     // test units
  // The unit app-open adverts are loaded for, whatever the records say (the records' app-open
  // unit is the one asked for readiness and shown, so the two should match).
  std::string appOpenUnitId;
  // How the mediation platform is named in analytics ("ad_platform") and in attribution records.
  std::string mediationPlatform;
  std::string mediationPlatformShort;

  const AdUnitId& unitsInUse() const { return testAD ? TestAdnex_ID : AndroidAdnex_ID; }
  // A position name the SDK does not know logs an error and falls back to top-left.
  AdPosition bannerScreenPosition() const;
  AdPosition mrecScreenPosition() const;

  // The settings of the game's resource file; defaults (with the loader's log line) when it is
  // missing or refused.
  static AdSettings load();
};
QZ_RECORD(AdSettings) {
  r.field("sdkKey", &AdSettings::sdkKey);
  r.field("testAD", &AdSettings::testAD);
  r.field("bannerPosition", &AdSettings::bannerPosition);
  r.field("MediumRectanglePosition", &AdSettings::MediumRectanglePosition);
  r.field("AndroidAdnex_ID", &AdSettings::AndroidAdnex_ID);
  r.field("TestAdnex_ID", &AdSettings::TestAdnex_ID);
  r.field("appOpenUnitId", &AdSettings::appOpenUnitId);
  r.field("mediationPlatform", &AdSettings::mediationPlatform);
  r.field("mediationPlatformShort", &AdSettings::mediationPlatformShort);
}

}  // namespace qz
