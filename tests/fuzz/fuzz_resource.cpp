// Resource files: the first byte picks which of the game's resources the rest replaces; it is
// read into its record type by a fresh library, as a component's first use reads it.
#include "ads/AdSettings.h"
#include "fuzz_support.h"
#include "platform/scene_io/asset_library.h"
#include "platform/vehicle/car_ratings.h"
#include "platform/vehicle/vehicle_settings.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace qz;
  static const fuzz::AssetCopy assets({"resources"});
  fuzz::quietLog();
  fuzz::Bytes in(data, size);
  const uint8_t pick = in.byte() % 3;
  const std::string_view names[] = {AdSettings::kResourceName, CarRatingTable::kResourceName,
                                    VehicleSettings::kResourceName};
  assets.write("resources/" + std::string(names[pick]) + ".json", in.rest());
  AssetLibrary library(assets.root().string());
  switch (pick) {
    case 0: library.resource<AdSettings>(names[0]); break;
    case 1: library.resource<CarRatingTable>(names[1]); break;
    default: library.resource<VehicleSettings>(names[2]); break;
  }
  return 0;
}
