#pragma once
// The game's options for a headless run of its own on a throw-away data directory (benchmarks and
// tests that drive the real game through its host).
#include <unistd.h>

#include <filesystem>
#include <string>

#include "app/game_host.h"

namespace qz {

inline GameOptions headlessGameOptions(const std::string& tag, const std::string& startScene, uint32_t seed) {
  GameOptions options;
  options.dataDir = std::filesystem::temp_directory_path() / ("qz_" + tag + "_" + std::to_string(::getpid()));
  options.memoryPrefs = true;
  options.seed = seed;
  options.startScene = startScene;
  return options;
}

}  // namespace qz
