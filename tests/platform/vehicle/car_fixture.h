#pragma once
// The ground and the game's sports car template, driven through the real physics.
#include <gtest/gtest.h>

#include "platform/engine/game_object.h"
#include "platform/physics/layer_mask.h"
#include "platform/services/input.h"
#include "platform/vehicle/car.h"
#include "support/test_world.h"

namespace qz::test {

class CarDrivingTest : public TestWorld {
 protected:
  static constexpr float kStep = 0.02f;

  CarDrivingTest() : TestWorld({.step = kStep, .physics = true}) {}

  void SetUp() override {
    loadProject();
    // A road 4 km across: room for a run up to top speed.
    ground(4000.f)->setLayer(LayerMask::nameToLayer("Road"));
  }

  Car* spawn(Vector3 at = {0.f, 0.3f, 0.f}, float yaw = 0.f) {
    GameObject* o = TestWorld::spawn("Car_Sport", at, Quaternion::euler(0.f, yaw, 0.f));
    return o ? o->getComponent<Car>() : nullptr;
  }
  // Frames of one physics step each, with the player's devices set as given.
  void drive(float seconds, float vertical, float horizontal = 0.f, bool handbrake = false) {
    Input::setAxis("Vertical", vertical);
    Input::setAxis("Horizontal", horizontal);
    Input::setKey("space", handbrake);
    run(seconds);
  }
};

}  // namespace qz::test
