// Mesh, texture and material names from scene files become file names under their folders, so
// a name with a folder in it is refused as scene and clip names are: a file placed just outside
// the folder is never read.
#include <gtest/gtest.h>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "platform/render_data/material.h"
#include "platform/render_data/mesh.h"
#include "platform/render_data/texture.h"
#include "support/process_guard.h"

namespace qz {
namespace {

namespace fs = std::filesystem;

class AssetNamesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("qz_names_" + std::to_string(::getpid()));
    fs::create_directories(dir_ / "meshes");
    fs::create_directories(dir_ / "materials");
    // Readable, and right next to the folders: a name escaping its folder would reach them.
    std::ofstream(dir_ / "Outside.json") << R"({"vertices": [[0, 0, 0], [1, 0, 0], [0, 1, 0]], "triangles": [0, 1, 2]})";
    std::ofstream(dir_ / "meshes" / "Inside.json") << R"({"vertices": [[0, 0, 0], [1, 0, 0], [0, 1, 0]], "triangles": [0, 1, 2]})";
    oldMeshes_ = Meshes::root();
    oldMaterials_ = Materials::root();
    Meshes::setRoot((dir_ / "meshes").string());
    Materials::setRoot((dir_ / "materials").string());
  }
  void TearDown() override {
    Meshes::setRoot(oldMeshes_);
    Materials::setRoot(oldMaterials_);
    fs::remove_all(dir_);
  }

  test::ProcessGuard guard;
  fs::path dir_;
  std::string oldMeshes_, oldMaterials_;
};

TEST_F(AssetNamesTest, NamesWithFoldersAreRefusedAndPlainNamesStillLoad) {
  struct Case {
    const char* kind;
    std::function<bool(const nlohmann::json&, FieldReader&)> read;
  };
  const Case cases[] = {
      {"mesh", [](const nlohmann::json& v, FieldReader& r) {
         std::shared_ptr<Mesh> m;
         return FieldCodec<std::shared_ptr<Mesh>>::read(m, v, r) && m;
       }},
      {"texture", [](const nlohmann::json& v, FieldReader& r) {
         const Texture* t = nullptr;
         return FieldCodec<const Texture*>::read(t, v, r) && t;
       }},
      {"material", [](const nlohmann::json& v, FieldReader& r) {
         std::shared_ptr<Material> m;
         return FieldCodec<std::shared_ptr<Material>>::read(m, v, r) && m;
       }},
  };
  for (const Case& c : cases) {
    for (const char* name : {"../Outside", "..", "sub/Inside", "..\\Outside", "/etc/passwd"}) {
      SCOPED_TRACE(std::string(c.kind) + " " + name);
      FieldReader r("scenes/Names.json");
      EXPECT_FALSE(c.read(name, r));
      EXPECT_NE(r.error().find("plain " + std::string(c.kind) + " name"), std::string::npos) << r.error();
    }
  }
  FieldReader r("scenes/Names.json");
  std::shared_ptr<Mesh> inside;
  EXPECT_TRUE(FieldCodec<std::shared_ptr<Mesh>>::read(inside, "Inside", r)) << r.error();
  ASSERT_TRUE(inside);
  EXPECT_EQ(inside->triangles().size(), 3u);
  EXPECT_EQ(Meshes::find("../Outside"), nullptr) << "code asking by name is held to the same rule";
  EXPECT_EQ(Textures::find("../Outside"), nullptr);
  const Texture* plain = Textures::find("Road");
  ASSERT_NE(plain, nullptr);
  EXPECT_EQ(plain->file, "textures/Road.png");
}

}  // namespace
}  // namespace qz
