/*
 * Checks a store that spreads its keys over two SQLite files, one for saves and one for settings,
 * with a predicate naming the settings. The tests write through the combined store or straight
 * into the files, close them, and reopen the files separately to see where each key ended up.
 * Stores are closed before their files are opened again, so the checks read what reached the disk.
 */
#include "platform/prefs/split_prefs.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <random>
#include <string>

#include "platform/prefs/sqlite_prefs.h"

namespace qz {
namespace {
namespace fs = std::filesystem;

// Keys for which this returns true belong to the second store given to SplitPrefs.
bool isSetting(std::string_view key) { return key == "volume" || key == "quality"; }

class SplitPrefsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::random_device random;
    // The process id and a random number keep parallel or repeated runs out of each other's
    // folders.
    dir_ = fs::temp_directory_path() / ("qz-split-" + std::to_string(getpid()) + "-" + std::to_string(random()));
  }
  void TearDown() override {
    std::error_code ec;
    // The overload with an error code does not throw, so a failed cleanup cannot abort the test
    // run.
    fs::remove_all(dir_, ec);
  }

  fs::path saves() const { return dir_ / "data" / SqlitePrefs::kFileName; }
  fs::path settings() const { return dir_ / "config" / "settings.sqlite3"; }
  std::unique_ptr<SplitPrefs> open() const {
    return std::make_unique<SplitPrefs>(SqlitePrefs::open(saves()), SqlitePrefs::open(settings()), isSetting);
  }

  fs::path dir_;
};

TEST_F(SplitPrefsTest, EachKeyIsKeptInTheFileOfItsKindAndReadsBackCombined) {
  {
    auto prefs = open();
    prefs->setInt("coins", 120);
    prefs->setFloat("volume", 0.25f);
    prefs->setString("quality", "Low");
    prefs->setString("userName", "Ann");
    prefs->setInt("gems", 3);
    prefs->deleteKey("gems");
    EXPECT_EQ(prefs->getFloat("volume"), 0.25f);
    prefs->flush();
  }
  auto onlySaves = SqlitePrefs::open(saves());
  EXPECT_EQ(onlySaves->getInt("coins"), 120);
  EXPECT_EQ(onlySaves->getString("userName"), "Ann");
  EXPECT_FALSE(onlySaves->hasKey("volume"));
  // A deleted key must be gone from the file as well as from the combined view.
  EXPECT_FALSE(onlySaves->hasKey("gems"));
  auto onlySettings = SqlitePrefs::open(settings());
  EXPECT_EQ(onlySettings->getFloat("volume"), 0.25f);
  EXPECT_EQ(onlySettings->getString("quality"), "Low");
  EXPECT_EQ(onlySettings->size(), 2u);
  onlySaves.reset();
  onlySettings.reset();

  auto again = open();
  // Two saves (coins, userName) and two settings (volume, quality).
  EXPECT_EQ(again->size(), 4u);
  EXPECT_EQ(again->getInt("coins"), 120);
  EXPECT_EQ(again->getString("quality"), "Low");
  // Resetting everything empties both files.
  again->deleteAll();
  again.reset();
  EXPECT_EQ(SqlitePrefs::open(saves())->size(), 0u);
  EXPECT_EQ(SqlitePrefs::open(settings())->size(), 0u);
}

TEST_F(SplitPrefsTest, KeysInTheWrongFileMoveToTheirOwnerWhoseCopyWins) {
  {
    // A store from before the split: settings among the saves; one also present in its owner.
    auto old = SqlitePrefs::open(saves());
    old->setInt("coins", 7);
    old->setFloat("volume", 0.5f);
    old->setString("quality", "High");
    auto side = SqlitePrefs::open(settings());
    side->setString("quality", "Medium");
    // This copy must lose: coins belongs to the saves, so 7 stays and 99 is dropped.
    side->setInt("coins", 99);  // a save in the settings file
  }
  {
    // Opening sorts the keys. The settings file lacks volume, so 0.5 moves there; it already has
    // quality, so "Medium" stays and "High" is dropped.
    auto prefs = open();
    EXPECT_EQ(prefs->getInt("coins"), 7);
    EXPECT_EQ(prefs->getFloat("volume"), 0.5f);
    EXPECT_EQ(prefs->getString("quality"), "Medium");
    EXPECT_EQ(prefs->size(), 3u);
  }
  auto onlySaves = SqlitePrefs::open(saves());
  // The misplaced copies are removed from the saves and not just hidden, otherwise three keys
  // would remain here.
  EXPECT_EQ(onlySaves->size(), 1u);
  EXPECT_EQ(onlySaves->getInt("coins"), 7);
  auto onlySettings = SqlitePrefs::open(settings());
  EXPECT_EQ(onlySettings->size(), 2u);
  EXPECT_EQ(onlySettings->getFloat("volume"), 0.5f);
  EXPECT_EQ(onlySettings->getString("quality"), "Medium");
}

}  // namespace
}  // namespace qz
