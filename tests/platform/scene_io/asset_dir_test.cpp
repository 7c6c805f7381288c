/*
 * Builds small install trees in a temporary folder and checks which asset folder is chosen for an
 * executable in each: the one under its own prefix if that holds a project.json, otherwise the
 * built-in path.
 */
#include "platform/scene_io/asset_dir.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace qz {
namespace {
namespace fs = std::filesystem;

TEST(AssetDir, AnInstalledGameUsesItsPrefixElseTheBuildsFolder) {
  const fs::path root = fs::temp_directory_path() / ("qz-assetdir-" + std::to_string(::getpid()));
  fs::remove_all(root);
  fs::create_directories(root / "usr/bin");
  fs::create_directories(root / "usr/share/qzdrive/assets");
  fs::create_directories(root / "opt/empty/bin");
  fs::create_directories(root / "opt/noproject/share/qzdrive/assets");  // a folder without a project
  std::ofstream(root / "usr/share/qzdrive/assets/project.json") << "{}";
  const fs::path builtIn = "/src/qzdrive/assets";
  // Applied to the executable's folder, so usr/bin leads to usr/share/qzdrive/assets. Paths
  // compare by their parts, so the result must come back with the ".." already resolved.
  const char* fromBinary = "../share/qzdrive/assets";

  struct Case {
    fs::path executable;
    fs::path expected;
  };
  const Case cases[] = {
      {root / "usr/bin/qzdrive", root / "usr/share/qzdrive/assets"},
      {root / "opt/empty/bin/qzdrive", builtIn},
      {root / "opt/noproject/bin/qzdrive", builtIn},
      {fs::path(), builtIn},  // the executable is not known
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.executable.string());
    // Only the first tree has a project.json; an existing but empty assets folder is not enough.
    EXPECT_EQ(findAssetDirectory(c.executable, fromBinary, builtIn), c.expected);
  }
  // This test binary lives in the build tree: the build's own folder.
  EXPECT_EQ(gameAssetDirectory(), QZ_ASSET_DIR);
  fs::remove_all(root);
}

}  // namespace
}  // namespace qz
