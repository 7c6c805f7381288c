// The render, 2D physics, path-finding and map components as scene files set them, and as
// copies of objects carry them.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "platform/engine/game_object.h"
#include "platform/engine/world.h"
#include "platform/minimap/info_popup.h"
#include "platform/minimap/minimap.h"
#include "platform/minimap/minimap_camera.h"
#include "platform/nav/nav_mesh_agent.h"
#include "platform/physics2d/collider2d.h"
#include "platform/physics2d/rigidbody2d.h"
#include "platform/render_data/camera.h"
#include "platform/render_data/light.h"
#include "platform/render_data/particle_system.h"
#include "platform/render_data/renderer.h"
#include "platform/scene_io/asset_library.h"
#include "platform/services/log.h"
#include "support/test_world.h"

namespace qz {
namespace {

// Writes a small project with one scene to a temporary folder and loads it, so the test goes
// through the same JSON path as real scene files. The folder is removed again after each test.
class RenderSceneTest : public test::TestWorld {
 protected:
  void SetUp() override {
    // The process id keeps test processes that run at the same time out of each other's folder.
    dir_ = std::filesystem::temp_directory_path() / ("qz_render_scene_" + std::to_string(::getpid()));
    // Clears what an interrupted run with the same process id may have left behind.
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_ / "scenes");
    // A layer's number is its position in this list, so the empty names matter: they push
    // FarDetail to 23, the number the camera's culling mask is checked for.
    std::ofstream(dir_ / "project.json") << R"({"scenes": ["Garage"], "layers": ["Default", "", "", "", "",
        "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "FarDetail"],
        "tags": ["MainCamera"], "qualityLevels": [], "inputAxes": []})";
    // References are written as paths: "/Car" names an object, and "/Map:MinimapCamera" names a
    // component on one. The car's first material is given by name alone, while the second is an
    // instance of the same material with its own tint, so that the test can compare both kinds.
    std::ofstream(dir_ / "scenes/Garage.json") << R"({"scene": "Garage", "objects": [
      {"name": "Main", "tag": "MainCamera", "components": [
        {"type": "Camera", "fieldOfView": 50, "farClipPlane": 600, "cullingMask": ["Default", "FarDetail"],
         "layerCullDistances": [0, 0, 0, 0, 0, 0, 100], "clearFlags": "SolidColor"},
        {"type": "FlareLayer"}]},
      {"name": "Car", "components": [
        {"type": "MeshFilter", "mesh": "Cube"},
        {"type": "MeshRenderer", "shadowCastingMode": "Off",
         "materials": ["SceneBody", {"instanceOf": "SceneBody", "colors": {"_TintColor": [1, 0, 0, 0.5]}}]},
        {"type": "ParticleSystem", "playOnAwake": false, "startLifetime": 2,
         "emission": {"enabled": false, "rateOverTime": 40}, "shape": {"shapeType": "Sphere", "radius": 0.5}},
        {"type": "Light", "lightType": "Spot", "intensity": 2.5, "shadows": "Hard"},
        {"type": "LensFlare", "brightness": 0.7},
        {"type": "LineRenderer", "positions": [[0, 0, 0], [1, 0, 0]], "startWidth": 0.2},
        {"type": "NavMeshAgent", "speed": 6, "stoppingDistance": 1.5},
        {"type": "Rigidbody2D", "bodyType": "Kinematic", "angularDrag": 0.8},
        {"type": "PolygonCollider2D", "isTrigger": true, "points": [[0, 0], [1, 0], [0, 1]]},
        {"type": "MinimapMarker", "keepOnEdge": true}]},
      {"name": "Map", "components": [
        {"type": "MinimapCamera", "target": "/Car", "height": 70},
        {"type": "Minimap", "mapCamera": "/Map:MinimapCamera", "fullScreenSize": 300},
        {"type": "InfoPopup", "autoHideSeconds": 3}]}
    ]})";
    // This has to come after both files are written, since it reads the project from the folder.
    loadProject(dir_.string());
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }

  std::filesystem::path dir_;
};

TEST_F(RenderSceneTest, SceneFieldsLoadAndCopiesKeepTheirOwnMaterials) {
  // Captured from before the load, so that a failure can print the last logged line as its reason.
  LogCapture log;
  ASSERT_TRUE(world.loadSceneNow("Garage")) << (log.lines().empty() ? "" : log.lines().back().text);
  Camera* cam = Camera::main();
  ASSERT_NE(cam, nullptr);
  EXPECT_EQ(cam->fieldOfView, 50.f);
  // The scene lists seven distances, so index 6 is the last one given, 100. Index 7 lies past the
  // list and falls back to the far clip plane, 600.
  EXPECT_EQ(cam->layerCullDistance(6), 100.f);
  EXPECT_EQ(cam->layerCullDistance(7), 600.f);
  // The mask is written with layer names and must end up holding their numbers. Layer 6 has a cull
  // distance but is not named in the mask, so it must stay out.
  EXPECT_TRUE(cam->cullingMask.contains(23));
  EXPECT_FALSE(cam->cullingMask.contains(6));
  EXPECT_EQ(cam->clearFlags, CameraClearFlags::SolidColor);

  GameObject* car = world.find("Car");
  auto* r = car->getComponent<MeshRenderer>();
  ASSERT_EQ(r->sharedMaterials.size(), 2u);
  // Compares pointers: a material given by name must be the shared object itself, not an equal
  // copy.
  EXPECT_EQ(r->sharedMaterials[0], Materials::find("SceneBody"));
  EXPECT_EQ(r->sharedMaterials[1]->getColor("_TintColor"), (Color{1, 0, 0, 0.5f}));
  EXPECT_FALSE(r->castShadows());
  // The bounds come from the "Cube" mesh named in the MeshFilter. The car has no scale of its own
  // in the scene, so the size is one unit on each axis.
  EXPECT_TRUE(Vector3::approxEqual(r->bounds().size(), Vector3::one(), 1e-5f));
  auto* ps = car->getComponent<ParticleSystem>();
  // The scene turns playOnAwake off, so loading alone must not start the system.
  EXPECT_FALSE(ps->isPlaying());
  EXPECT_FALSE(ps->emission.enabled);
  EXPECT_EQ(ps->emission.rateOverTime, 40.f);
  EXPECT_EQ(ps->shape.shapeType, ParticleSystemShapeType::Sphere);
  EXPECT_EQ(car->getComponent<Light>()->type, LightType::Spot);
  EXPECT_EQ(car->getComponent<Light>()->shadows, LightShadows::Hard);
  EXPECT_EQ(car->getComponent<NavMeshAgent>()->stoppingDistance, 1.5f);
  EXPECT_EQ(car->getComponent<Rigidbody2D>()->bodyType(), RigidbodyType2D::Kinematic);
  EXPECT_EQ(car->getComponent<Rigidbody2D>()->angularDrag(), 0.8f);
  EXPECT_EQ(car->getComponent<PolygonCollider2D>()->points.size(), 3u);
  auto* map = world.find("Map")->getComponent<Minimap>();
  // Both sides are pointers, so this shows that the path in the scene was resolved to the live
  // component on the same object.
  EXPECT_EQ(map->camera(), world.find("Map")->getComponent<MinimapCamera>());
  EXPECT_EQ(map->camera()->target.get(), car);
  EXPECT_EQ(InfoPopup::instance(), world.find("Map")->getComponent<InfoPopup>());

  // A copy shares the named material but has its own copy of the instanced one.
  r->material()->setColor(Color::green());
  // The copy is made after the first material was turned green through material(), so it must
  // carry that run-time change and not the value from the scene file.
  GameObject* copy = world.instantiate(*car);
  ASSERT_NE(copy, nullptr);
  auto* cr = copy->getComponent<MeshRenderer>();
  ASSERT_EQ(cr->sharedMaterials.size(), 2u);
  // The slot was filled by name, yet the two renderers must now hold different objects, because
  // material() was called on the original before copying. Equal pointers here would let one car's
  // colour change repaint the other.
  EXPECT_NE(cr->sharedMaterials[0], r->sharedMaterials[0]);
  EXPECT_EQ(cr->sharedMaterials[0]->color(), Color::green());
  EXPECT_EQ(cr->sharedMaterials[1]->getColor("_TintColor"), (Color{1, 0, 0, 0.5f}));
  // Writes to the copy and then reads the original: green there proves that the two materials
  // share no colour state.
  cr->sharedMaterials[0]->setColor(Color::blue());
  EXPECT_EQ(r->sharedMaterials[0]->color(), Color::green());
  EXPECT_EQ(copy->getComponent<ParticleSystem>()->emission.rateOverTime, 40.f);
  // Lists are carried over as well: the scene gave the line two positions.
  EXPECT_EQ(copy->getComponent<LineRenderer>()->positionCount(), 2);
}

}  // namespace
}  // namespace qz
