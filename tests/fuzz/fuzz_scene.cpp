// Scene files: any bytes as scenes/Fuzz.json, started as the game's first scene and run for a
// few frames (every component's first callbacks), then torn down as a normal exit does.
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const qz::fuzz::AssetCopy assets({"scenes"});
  qz::fuzz::quietLog();
  assets.write("scenes/Fuzz.json", {reinterpret_cast<const char*>(data), size});
  qz::fuzz::playGame(assets.root(), "Fuzz", 3);
  return 0;
}
