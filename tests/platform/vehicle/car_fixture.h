#pragma once
// A flat ground box and the game's sports car template, driven through the real physics.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/engine/game_object.h"
#include "platform/engine/world.h"
#include "platform/physics/collider.h"
#include "platform/physics/layer_mask.h"
#include "platform/physics/physics_world.h"
#include "platform/scene_io/asset_library.h"
#include "platform/services/input.h"
#include "platform/vehicle/car.h"
#include "platform/vehicle/vehicle_settings.h"

namespace qz::test {

class CarDrivingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Input::reset();
    ASSERT_TRUE(lib_.loadProject());
    installSceneIo(world_, lib_);
    VehicleSettings::reload();
    // Static road 4 km across, its top face at y = 0: room for a run up to top speed.
    GameObject* ground = world_.createObject("Ground");
    ground->setLayer(LayerMask::nameToLayer("Road"));
    ground->transform().setPosition({0.f, -0.5f, 0.f});
    ground->addComponent<BoxCollider>()->size = {4000.f, 1.f, 4000.f};
  }
  void TearDown() override {
    Input::reset();
    world_.destroyAllObjects();
  }

  Car* spawn(Vector3 at = {0.f, 0.3f, 0.f}, float yaw = 0.f) {
    const TemplateAsset* t = lib_.templateAsset("Car_Sport");
    if (!t) return nullptr;
    GameObject* o = world_.instantiate(*t, at, Quaternion::euler(0.f, yaw, 0.f));
    return o ? o->getComponent<Car>() : nullptr;
  }
  // Frames of one physics step each, with the player's devices set as given.
  void drive(float seconds, float vertical, float horizontal = 0.f, bool handbrake = false) {
    Input::setAxis("Vertical", vertical);
    Input::setAxis("Horizontal", horizontal);
    Input::setKey("space", handbrake);
    run(seconds);
  }
  template <typename F>
  void run(float seconds, F&& everyStep) {
    const int steps = int(std::lround(seconds / kStep));
    for (int i = 0; i < steps; ++i) {
      Input::beginFrame();
      world_.frame(kStep);
      everyStep();
    }
  }
  void run(float seconds) {
    run(seconds, [] {});
  }

  static constexpr float kStep = 0.02f;
  AssetLibrary lib_{QZ_ASSET_DIR};
  World world_;
  PhysicsWorld physics_{world_};
};

}  // namespace qz::test
