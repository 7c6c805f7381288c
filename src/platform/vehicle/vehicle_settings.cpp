#include "platform/vehicle/vehicle_settings.h"

#include <filesystem>
#include <optional>
#include <string>

#include "platform/scene_io/asset_library.h"

namespace qz {

namespace {
std::optional<VehicleSettings> g_settings;
}

VehicleSettings& VehicleSettings::instance() {
  if (!g_settings) reload();
  return *g_settings;
}

void VehicleSettings::reload() {
  // Without a library (unit tests) or without the resource the built-in defaults hold; a game
  // that ships the resource gets it, and a malformed one is reported by the library.
  const VehicleSettings* stored = nullptr;
  if (AssetLibrary* lib = AssetLibrary::current()) {
    const std::string file = lib->rootDir() + "/resources/" + std::string(kResourceName) + ".json";
    std::error_code ec;
    if (std::filesystem::exists(file, ec)) stored = lib->resource<VehicleSettings>(kResourceName);
  }
  g_settings = stored ? *stored : VehicleSettings{};
}

}  // namespace qz
