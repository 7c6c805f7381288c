#include "drift/Settings.h"

#include "platform/scene_io/asset_library.h"

namespace qz {

// The library caches the resource and its refusal, so a missing file is reported once.
const Settings* Settings::Instance() { return Resources::load<Settings>(kResourceName); }

const Settings& Settings::orDefaults() {
  static const Settings defaults;
  const Settings* loaded = Instance();
  return loaded ? *loaded : defaults;
}

}  // namespace qz
