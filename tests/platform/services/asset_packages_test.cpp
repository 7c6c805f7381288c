/*
 * Checks how a package name and a relative path become a file path, and which warnings a failed
 * lookup leaves. The fixture builds a small package tree in a temporary folder and points the
 * process-wide root at it for the length of each test. A lookup that fails returns no path and
 * explains itself in the log, so the tests check both.
 */
#include "platform/services/asset_packages.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

#include "platform/services/log.h"
#include "support/process_guard.h"

namespace qz {
namespace {

namespace fs = std::filesystem;

// Package folders under a root of the test's own.
class AssetPackagesRoot : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps parallel test runs out of each other's folders.
    root_ = fs::temp_directory_path() / ("qz_packages_" + std::to_string(::getpid()));
    fs::create_directories(root_ / "games/torcs/cars/car4-trb1");
    std::ofstream(root_ / "games/torcs/cars/car4-trb1/car4-trb1.acc") << "AC3Db\n";
    AssetPackages::setRootForTests(root_.string());
  }
  void TearDown() override {
    AssetPackages::setRootForTests("");
    fs::remove_all(root_);
  }
  test::ProcessGuard guard;
  fs::path root_;
};

TEST_F(AssetPackagesRoot, FindsFilesOfInstalledPackagesAndWarnsOnceForEachMissingOne) {
  LogCapture log;
  // The package name is not the folder name: torcs-data is found under games/torcs.
  EXPECT_EQ(AssetPackages::locate("torcs-data", "cars/car4-trb1/car4-trb1.acc"),
            (root_ / "games/torcs/cars/car4-trb1/car4-trb1.acc").string());
  EXPECT_TRUE(AssetPackages::installed("torcs-data"));
  EXPECT_FALSE(AssetPackages::installed("supertuxkart-data"));
  // Successful lookups and installed() queries write nothing, even when the answer is no.
  EXPECT_EQ(log.lines().size(), 0u);

  for (int i = 0; i < 3; ++i) EXPECT_EQ(AssetPackages::locate("supertuxkart-data", "sfx/horn.ogg"), "");
  EXPECT_EQ(log.count("package supertuxkart-data is not installed"), 1);
  // A missing file in an installed package is reported once too, however often it is asked for.
  for (int i = 0; i < 2; ++i) EXPECT_EQ(AssetPackages::locate("torcs-data", "cars/none/none.acc"), "");
  EXPECT_EQ(log.count("has no file cars/none/none.acc"), 1);
}

TEST_F(AssetPackagesRoot, RefusesPathsThatLeaveThePackageFolderAndUnknownPackages) {
  // The file really exists one level above the package, so a lookup of it fails because of its
  // path and not because nothing is there.
  std::ofstream(root_ / "games/secret.txt") << "not the package's";
  struct Case {
    const char* package;
    const char* path;
    const char* why;
  };
  // The second path goes into cars, up to the package and up again to games, so it leaves the
  // folder although it starts inside it.
  const Case cases[] = {
      {"torcs-data", "../secret.txt", "leaves its folder"},
      {"torcs-data", "cars/../../secret.txt", "leaves its folder"},
      {"torcs-data", "/etc/passwd", "leaves its folder"},
      {"torcs-data", "", "leaves its folder"},
      {"somebody-else", "x", "not one the game knows"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    // A new capture for each case keeps a message from an earlier one from satisfying the check.
    LogCapture log;
    EXPECT_EQ(AssetPackages::locate(c.package, c.path), "");
    EXPECT_TRUE(log.contains(c.why)) << (log.lines().empty() ? "" : log.lines()[0].text);
  }
}

}  // namespace
}  // namespace qz
