// Template files: any bytes as templates/Fuzz.json, instanced by a scene of one line, started
// and run for a few frames.
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const qz::fuzz::AssetCopy assets({"scenes", "templates"});
  static const bool written =
      (assets.write("scenes/FuzzUses.json", R"({"scene": "FuzzUses", "objects": [{"template": "Fuzz"}]})"), true);
  (void)written;
  qz::fuzz::quietLog();
  assets.write("templates/Fuzz.json", {reinterpret_cast<const char*>(data), size});
  qz::fuzz::playGame(assets.root(), "FuzzUses", 3);
  return 0;
}
