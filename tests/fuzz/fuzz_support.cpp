/*
 * Builds a throwaway asset folder out of links to the real one and plays the game on it. The
 * constructor makes the folder, write() puts an input into one of its slots, playGame() runs a
 * host on root() for at most the given number of frames, and the destructor deletes the folder.
 * quietLog() changes the whole process, so its first call settles it for later games.
 */
#include "fuzz_support.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>

#include "app/game_host.h"
#include "platform/services/log.h"

namespace qz::fuzz {

namespace fs = std::filesystem;

AssetCopy::AssetCopy(std::initializer_list<std::string_view> slots) {
  // Needs at least one slot, whose name goes into the folder's; a second copy with the same first
  // slot in one process would wipe the first.
  root_ = fs::temp_directory_path() / ("qz_fuzz_" + std::string(*slots.begin()) + "_" + std::to_string(::getpid()));
  fs::remove_all(root_);
  fs::create_directories(root_);
  const fs::path real = QZ_ASSET_DIR;
  for (const fs::directory_entry& e : fs::directory_iterator(real)) {
    const fs::path to = root_ / e.path().filename();
    // Anything but a slot is a single link to the real entry, so a write below a linked folder
    // would reach the real files.
    if (std::find(slots.begin(), slots.end(), e.path().filename().string()) == slots.end()) {
      fs::create_symlink(e.path(), to);
      continue;
    }
    fs::create_directories(to);
    for (const fs::directory_entry& f : fs::directory_iterator(e.path())) fs::create_symlink(f.path(), to / f.path().filename());
  }
  for (std::string_view slot : slots) fs::create_directories(root_ / slot);
}

AssetCopy::~AssetCopy() {
  std::error_code ec;
  fs::remove_all(root_, ec);
}

void writeFile(const fs::path& path, std::string_view text) {
  std::error_code ec;
  fs::remove(path, ec);  // a link to a real file must not be written through
  std::ofstream(path, std::ios::binary).write(text.data(), std::streamsize(text.size()));
}

void AssetCopy::write(const std::string& relative, std::string_view text) const { writeFile(root_ / relative, text); }

void quietLog() {
  static bool done = false;
  if (done) return;
  done = true;
  if (std::getenv("QZ_FUZZ_VERBOSE")) return;  // to see what one input does
  Log::setMuted(true);
  // The game prints a line per scene change; libFuzzer reports on stderr.
  if (!std::freopen("/dev/null", "w", stdout)) Log::warning("fuzz: stdout stays open");
}

void playGame(const fs::path& assets, const std::string& scene, int frames, const fs::path& dataDir) {
  GameOptions options;
  options.assetDir = assets;
  options.dataDir = dataDir;
  options.memoryPrefs = dataDir.empty();
  options.startScene = scene;
  options.seed = 1;
  GameHost host(options);
  if (host.start())
    for (int i = 0; i < frames && host.running(); ++i) host.runFrame();
  host.stop();
}

}  // namespace qz::fuzz
