// The store's file: any bytes as prefs.sqlite3. Opening it reads what it can (a file that is no
// store is moved aside and the game starts with defaults); then a frame's writes are committed.
#include <unistd.h>

#include "fuzz_support.h"
#include "platform/prefs/sqlite_prefs.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace qz;
  namespace fs = std::filesystem;
  static const fs::path dir = fs::temp_directory_path() / ("qz_fuzz_prefs_" + std::to_string(::getpid()));
  fuzz::quietLog();
  fs::remove_all(dir);
  fs::create_directories(dir);
  const fs::path file = dir / SqlitePrefs::kFileName;
  fuzz::writeFile(file, {reinterpret_cast<const char*>(data), size});
  auto store = SqlitePrefs::open(file);
  for (const char* key : {"coins", "Level", "MasterVolume", "DailyRewardTime"}) {
    (void)store->getInt(key, 0);
    (void)store->getFloat(key, 0.f);
    (void)store->getString(key, "");
    (void)store->typeOf(key);
  }
  store->setInt("coins", store->getInt("coins") + 1 > 0 ? 1 : 0);
  store->setString("fuzz", "x");
  store->endFrame();
  store.reset();
  auto again = SqlitePrefs::open(file);  // what was committed reads back
  (void)again->getInt("coins", 0);
  return 0;
}
