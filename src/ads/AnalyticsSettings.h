#pragma once
// The analytics and attribution services' own settings. Read from resources/AnalyticsSettings.json.
#include <string>
#include <string_view>

#include "platform/reflect/field_codec.h"

namespace qz {

struct AnalyticsSettings {
  static constexpr std::string_view kResourceName = "AnalyticsSettings";
  std::string attributionAppKey;  // 16 lowercase hexadecimal characters
};
QZ_RECORD(AnalyticsSettings) { r.field("attributionAppKey", &AnalyticsSettings::attributionAppKey); }

}  // namespace qz
