/*
 * Loads the garage's two lists by resource name and turns the stored selection into a usable
 * index.
 */
#include "drift/PlayerCars.h"

#include "core/pref_keys.h"
#include "platform/scene_io/asset_library.h"
#include "platform/services/log.h"

namespace qz {

const PlayerCars* PlayerCars::Instance() { return Resources::load<PlayerCars>(kResourceName); }
const SelectableWheels* SelectableWheels::Instance() { return Resources::load<SelectableWheels>(kResourceName); }

int selectedGarageCar(size_t carCount) {
  const int index = readPref(keys::SelectedPlayerCarIndex);
  // With five cars, 0 to 4 pass, while -1 or 5 gives 0. An empty list also gives 0, so callers
  // must check for that before indexing.
  if (index >= 0 && static_cast<size_t>(index) < carCount) return index;
  Log::warning("garage: SelectedPlayerCarIndex {} names no car of the garage ({} cars); showing car 0", index,
               carCount);
  return 0;
}

}  // namespace qz
