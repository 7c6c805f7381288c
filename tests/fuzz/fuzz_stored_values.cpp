// Stored values: the preference store holds anything under the game's own keys (each key of
// src/core/pref_keys.h, some with a number after it as the built keys have), of any type:
// ints, floats with any bits (NaN, infinities), texts. The game then starts at a menu scene
// the first byte picks and runs two seconds on that store.
#include <unistd.h>

#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <vector>

#include "fuzz_support.h"
#include "platform/prefs/sqlite_prefs.h"

namespace {

// Every key text the game names, read from its one list of keys.
std::vector<std::string> gameKeys() {
  std::ifstream in(QZ_SOURCE_DIR "/src/core/pref_keys.h");
  std::stringstream text;
  text << in.rdbuf();
  const std::string s = text.str();
  std::set<std::string> keys;
  const std::regex quoted(R"re(\{"([^"]+)")re");
  for (auto it = std::sregex_iterator(s.begin(), s.end(), quoted); it != std::sregex_iterator(); ++it)
    keys.insert((*it)[1].str());
  return {keys.begin(), keys.end()};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace qz;
  namespace fs = std::filesystem;
  static const std::vector<std::string> keys = gameKeys();
  static const fs::path dir = fs::temp_directory_path() / ("qz_fuzz_store_" + std::to_string(::getpid()));
  fuzz::quietLog();
  fuzz::Bytes in(data, size);
  const char* scenes[] = {"QZ_MainMenu", "QZ_LevelSelection", "QZ_PlayerSelection", "QZ_Gameplay",
                          "QZ_Gameplay_OpenWorld", "QZ_Splash", "FakeLoading"};
  const std::string scene = scenes[in.byte() % std::size(scenes)];
  fs::remove_all(dir);
  fs::create_directories(dir);
  {
    auto store = SqlitePrefs::open(dir / SqlitePrefs::kFileName);
    for (int n = 0; n < 64 && !in.empty(); ++n) {
      std::string key = keys.empty() ? "coins" : keys[in.byte() % keys.size()];
      const uint8_t kind = in.byte();
      if (kind & 0x80) key += std::to_string(in.byte() % 24);  // a built key: UnlockedPlayer3...
      switch (kind % 4) {
        case 0: store->setInt(key, in.value<int>()); break;
        case 1: store->setFloat(key, in.value<float>()); break;
        case 2: store->setString(key, in.text(64)); break;
        default: store->deleteKey(key); break;
      }
    }
    store->flush();
  }
  fuzz::playGame(QZ_ASSET_DIR, scene, 120, dir);
  return 0;
}
