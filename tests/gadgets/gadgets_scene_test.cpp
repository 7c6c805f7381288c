// The gadgets in the shipped open world: what the scene must give them, and how the cars the
// player takes reach them.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

#include "gadgets/JumpPlatformManager.h"
#include "gadgets/NewCarSpawnerManager.h"
#include "gadgets/SpringJumper.h"
#include "gadgets/gadgets_fixture.h"
#include "level/switch/GameplayManager.h"
#include "level/switch/controllerObject.h"
#include "platform/scene_io/asset_library.h"
#include "platform/vehicle/car.h"

namespace qz::test {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// One way to break the scene: where the gadget's component sits and which of its fields is
// spoiled.
struct Missing {
  const char* name;
  const char* object;     // under /Gadgets
  const char* component;
  const char* field;
  json value;  // what the broken scene gives instead (null: nothing)
};

// Built on the plain TestWorld, since each case loads its own altered project through its own
// AssetLibrary and needs neither the ground nor the adverts.
class GadgetSceneRefusal : public TestWorld, public ::testing::WithParamInterface<Missing> {};

// A copy of the game's assets whose open world leaves one field of a gadget empty.
TEST_P(GadgetSceneRefusal, TheOpenWorldWithoutIsRefusedNamingTheObjectAndField) {
  const Missing& m = GetParam();
  // The process id and the case name keep cases that run side by side out of each other's folder.
  const fs::path dir = fs::temp_directory_path() / ("qz_gadgets_" + std::to_string(::getpid()) + "_" + m.name);
  fs::remove_all(dir);
  // A real copy and not links, because the scene file in it is overwritten below.
  fs::copy(QZ_ASSET_DIR, dir, fs::copy_options::recursive);
  const fs::path scene = dir / "scenes" / "QZ_Gameplay_OpenWorld.json";
  json doc = json::parse(std::ifstream(scene));
  bool found = false;
  // Goes down from the top-level object "Gadgets" to its child and to the component of the right
  // type. A null value erases the field, and any other value replaces it.
  for (json& o : doc["objects"]) {
    if (o["name"] != "Gadgets") continue;
    for (json& child : o["children"])
      if (child["name"] == m.object)
        for (json& c : child["components"])
          if (c["type"] == m.component) {
            found = true;
            if (m.value.is_null())
              c.erase(m.field);
            else
              c[m.field] = m.value;
          }
  }
  // If the object or component had another name in the scene, nothing would have been changed, and
  // the checks below would fail for a misleading reason.
  ASSERT_TRUE(found) << m.object;
  // The stream is a temporary, so the file is closed and complete at the end of this statement,
  // before the library reads it.
  std::ofstream(scene) << doc.dump();

  AssetLibrary assets(dir.string());
  ASSERT_TRUE(assets.loadProject());
  LogCapture log;
  EXPECT_FALSE(assets.sceneSource().prepare("QZ_Gameplay_OpenWorld"));
  // For the RampButton case this gives "/Gadgets/JumpPlatform: JumpPlatformManager.jumpButton:
  // must be set".
  const std::string where = std::string("/Gadgets/") + m.object + ": " + m.component + "." + m.field + ": must be set";
  EXPECT_NE(assets.sceneSource().lastError().find(where), std::string::npos) << assets.sceneSource().lastError();
  // One spoiled field gives one line, so the rest of the shipped scene has to pass the same check.
  EXPECT_EQ(log.count("must be set"), 1);
  fs::remove_all(dir);
}

// The two array cases keep the field but leave it empty: an empty list must be refused just like a
// field that is absent.
INSTANTIATE_TEST_SUITE_P(
    Gadgets, GadgetSceneRefusal,
    ::testing::Values(Missing{"RampObject", "JumpPlatform", "JumpPlatformManager", "jumpPlatformObject", nullptr},
                      Missing{"RampButton", "JumpPlatform", "JumpPlatformManager", "jumpButton", nullptr},
                      Missing{"SpringCamera", "SpringJump", "SpringJumper", "PlayerCam", nullptr},
                      Missing{"SpawnerPlayer", "CarSpawner", "NewCarSpawnerManager", "myPlayer", nullptr},
                      Missing{"SpawnerCars", "CarSpawner", "NewCarSpawnerManager", "carObjects", json::array()},
                      Missing{"PanelTemplates", "PanelCarSpawner", "GetPanelCar", "allCars", json::array()},
                      Missing{"PanelCharacter", "PanelCarSpawner", "GetPanelCar", "player", nullptr}),
    [](const ::testing::TestParamInfo<Missing>& c) { return std::string(c.param.name); });

// Runs the shipped scene in place of the flat ground: SetUp does not call the one of GadgetWorld,
// which would add its own ground. The ad network and the helpers still come from there.
class OpenWorldGadgets : public GadgetWorld {
 protected:
  void SetUp() override {
    loadProject();
    ASSERT_TRUE(loadScene("QZ_Gameplay_OpenWorld"));
    run(0.5f);
    gm = component<GameplayManager>("/GameplayManager");
    ramp = component<JumpPlatformManager>("/Gadgets/JumpPlatform");
    spring = component<SpringJumper>("/Gadgets/SpringJump");
    // A fatal failure in SetUp keeps the test body from running, so the tests can use the three
    // pointers unchecked.
    ASSERT_TRUE(gm && ramp && spring);
  }
  GameplayManager* gm = nullptr;
  JumpPlatformManager* ramp = nullptr;
  SpringJumper* spring = nullptr;
};

TEST_F(OpenWorldGadgets, EnteringAParkedCarHandsTheNewCarToTheRampAndTheSpringJump) {
  GameObject* parked = object("/ParkedCars/ParkedCar_2");
  ASSERT_TRUE(parked);
  // Setting staticCar and then calling characterControllerDeactivated() plays the part of the
  // character getting into that car. The gadgets must end up holding activatedCar, the car now
  // driven, whichever object was parked.
  gm->staticCar = parked;
  gm->characterControllerDeactivated();
  GameObject* copy = gm->activatedCar.get();
  ASSERT_TRUE(copy);
  EXPECT_EQ(ramp->playerTransform, copy);
  EXPECT_EQ(spring->carController, copy->getComponent<Car>());

  // The ramp button then puts the ramp in front of that car.
  run(0.5f);
  ramp->ActivateJumpPlatform();
  GameObject* placed = object("/JumpRamp");
  const Transform& at = copy->transform();
  // The ramp's whole position is compared, height included: 5 m from the car along its own forward
  // axis.
  EXPECT_LT((placed->transform().position() - (at.position() + at.forward() * 5.f)).magnitude(), 1e-3f);
}

TEST_F(OpenWorldGadgets, TheFreeRoamCarIsFollowedFromTheStart) {
  GameObject* car = object("/FreeModeCars/Car_0");
  ASSERT_TRUE(active(car));
  // Neither gadget has been told of a car yet, so each must find the active one when its button is
  // used; the ramp is checked first, then the spring jump.
  EXPECT_FALSE(ramp->playerTransform) << "nothing hands the starting car over";
  ramp->ActivateJumpPlatform();
  EXPECT_EQ(ramp->playerTransform, car);
  spring->SpringJumpOnCar();
  EXPECT_EQ(spring->carController, car->getComponent<Car>());
}

TEST_F(OpenWorldGadgets, ACarCalledUpOnFootWaitsParkedUntilThePlayerGetsIn) {
  auto* spawner = component<NewCarSpawnerManager>("/Gadgets/CarSpawner");
  gm->characterControllerActivated();
  run(0.5f);
  ASSERT_TRUE(active(object("/Walker/Walker")));
  // Called directly, so no rewarded video stands between the call and the car.
  spawner->TrySpawnCar(2);
  GameObject* called = object("/CallCars/CallCar_2");
  ASSERT_TRUE(active(called));
  Car* car = called->getComponent<Car>();
  // A kinematic body is not moved by forces, so the car stays where it was put while the player is
  // on foot.
  EXPECT_TRUE(called->getComponent<Rigidbody>()->isKinematic());
  EXPECT_FALSE(car->engineRunning);
  EXPECT_EQ(gm->activatedCar, object("/FreeModeCars/Car_0")) << "the car left behind is still the one held";

  gm->activatedCar = called;  // the character walks up to it
  // Getting in acts on whatever activatedCar holds at that moment, so it has to be set first; the
  // call then frees the body and starts the engine.
  gm->controllerCarAgainActivated();
  EXPECT_FALSE(called->getComponent<Rigidbody>()->isKinematic());
  EXPECT_TRUE(car->engineRunning);
}

}  // namespace
}  // namespace qz::test
