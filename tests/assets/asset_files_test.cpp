// The game's own data files: every scene, template and resource is in canonical form (run
// scene_format to fix one) and loads. A scene or template refused here would be refused in the game.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "ads/AdSettings.h"
#include "ads/AnalyticsSettings.h"
#include "drift/PlayerCars.h"
#include "drift/Settings.h"
#include "platform/render_data/livery_covers.h"
#include "platform/render_data/material.h"
#include "platform/render_data/model_plates.h"
#include "platform/scene_io/asset_library.h"
#include "platform/scene_io/json_file.h"
#include "platform/scene_io/json_format.h"
#include "platform/scene_io/scene_tree.h"
#include "platform/vehicle/car_ratings.h"
#include "platform/vehicle/vehicle_settings.h"

namespace qz {
namespace {

namespace fs = std::filesystem;

// Lists a folder's .json files without entering subfolders. A missing folder throws, which fails
// the test instead of passing with nothing checked.
std::vector<fs::path> jsonFiles(const std::string& folder) {
  std::vector<fs::path> files;
  for (const fs::directory_entry& e : fs::directory_iterator(std::string(QZ_ASSET_DIR) + "/" + folder))
    if (e.path().extension() == ".json") files.push_back(e.path());
  std::sort(files.begin(), files.end());
  return files;
}

// Binary mode keeps line endings as they are on disk, which matters because the text is compared
// byte by byte. A file that cannot be opened gives an empty string.
std::string readText(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// "line N: <expected line>" for the first line that differs, so a failure points at the spot.
std::string firstDifference(const std::string& actual, const std::string& canonical) {
  std::istringstream a(actual), c(canonical);
  std::string la, lc;
  for (int line = 1;; ++line) {
    const bool moreA = bool(std::getline(a, la)), moreC = bool(std::getline(c, lc));
    // getline drops the newline, so when both texts end after equal lines the difference can only
    // be the newline at the end.
    if (!moreA && !moreC) return "only in the final newline";
    if (la != lc || moreA != moreC) return "line " + std::to_string(line) + " should read: " + lc;
  }
}

// Resources are typed records: each type the game reads from resources/ and how to load it.
using ResourceLoader = std::function<bool(AssetLibrary&, const std::string&)>;
// Maps a record's type field to the call that loads it. The library's result is turned into a
// bool, false meaning refused. A new resource type needs an entry here, or the test below fails
// for its files.
const std::map<std::string, ResourceLoader>& resourceLoaders() {
  static const std::map<std::string, ResourceLoader> loaders = {
      {"AdSettings", [](AssetLibrary& lib, const std::string& name) { return lib.resource<AdSettings>(name); }},
      {"AnalyticsSettings",
       [](AssetLibrary& lib, const std::string& name) { return lib.resource<AnalyticsSettings>(name); }},
      {"CarRatingTable",
       [](AssetLibrary& lib, const std::string& name) { return lib.resource<CarRatingTable>(name); }},
      {"LiveryCoverTable",
       [](AssetLibrary& lib, const std::string& name) { return lib.resource<LiveryCoverTable>(name); }},
      {"ModelPlateTable",
       [](AssetLibrary& lib, const std::string& name) { return lib.resource<ModelPlateTable>(name); }},
      {"VehicleSettings",
       [](AssetLibrary& lib, const std::string& name) { return lib.resource<VehicleSettings>(name); }},
      {"Settings", [](AssetLibrary& lib, const std::string& name) { return lib.resource<Settings>(name); }},
      {"PlayerCars", [](AssetLibrary& lib, const std::string& name) { return lib.resource<PlayerCars>(name); }},
      {"SelectableWheels",
       [](AssetLibrary& lib, const std::string& name) { return lib.resource<SelectableWheels>(name); }},
  };
  return loaders;
}

// Takes each file through two checks: its text must equal what the formatter writes for its parsed
// content, and the game's own loading code must accept it. The project is loaded first; if that
// fails, nothing else is tried.
TEST(AssetFiles, EveryFileIsInCanonicalFormAndLoads) {
  AssetLibrary lib(QZ_ASSET_DIR);
  ASSERT_TRUE(lib.loadProject());
  int checked = 0;
  for (const std::string folder : {"scenes", "templates", "resources", "materials"}) {
    for (const fs::path& file : jsonFiles(folder)) {
      const std::string relative = folder + "/" + file.filename().string();
      const std::string name = file.stem().string();
      SCOPED_TRACE(relative);
      ++checked;
      const std::string text = readText(file);
      nlohmann::json doc;
      std::string error;
      ASSERT_TRUE(parseJson(text, relative, doc, error)) << error;
      const std::string canonical = formatAssetJson(doc);
      // The message, and with it the search for the differing line, is evaluated on failure only.
      // Comparing to a bool keeps both full texts out of the output.
      EXPECT_TRUE(text == canonical) << relative << " is not in canonical form (run scene_format): "
                                     << firstDifference(text, canonical);
      if (folder == "scenes") {
        EXPECT_NE(lib.prepareScene(name, error), nullptr) << error;
      } else if (folder == "templates") {
        EXPECT_NE(lib.templateTree(name, error), nullptr) << error;
      } else if (folder == "materials") {
        Material material;
        FieldReader reader(relative);
        EXPECT_TRUE(Materials::read(material, doc, reader)) << reader.error();
      } else {
        // value() throws on a document that is not an object, so such a file gets a type without a
        // loader and is reported as a failure.
        const std::string type = doc.is_object() ? doc.value("type", "") : "";
        const auto loader = resourceLoaders().find(type);
        if (loader == resourceLoaders().end())
          ADD_FAILURE() << relative << ": this test has no loader for resource type '" << type << "'";
        else
          EXPECT_TRUE(loader->second(lib, name)) << relative << " is refused (see the log)";
      }
    }
  }
  // Guards against a wrong asset folder or empty folders, with which the loops would pass without
  // checking anything.
  EXPECT_GT(checked, 10);
}

}  // namespace
}  // namespace qz
