#pragma once
// An open-world style scene built in code over the real physics: the ground, the game's sports
// car with its damager, the car condition overlay from its template, and the level
// controller in free mode holding the overlay's health bar and wreck panel.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "level/condition/VKS_UIDashboardDisplay.h"
#include "level/condition/carDamager.h"
#include "level/controller/QZ_GameController.h"
#include "platform/physics/collider.h"
#include "platform/physics/collision.h"
#include "platform/physics/rigidbody.h"
#include "platform/services/input.h"
#include "platform/ui/image.h"
#include "platform/vehicle/car.h"
#include "platform/vehicle/vehicle_scene_manager.h"
#include "platform/vehicle/vehicle_settings.h"
#include "support/test_world.h"

namespace qz::test {

class CarConditionFixture : public TestWorld {
 protected:
  static constexpr float kStep = 0.02f;

  CarConditionFixture()
      : TestWorld({.world = {.fixedDeltaTime = kStep, .maximumDeltaTime = 1.f}, .step = kStep, .physics = true,
                   .pumpAds = true}) {}

  void SetUp() override {
    loadProject();
    ground(400.f);
    world.createObject("Vehicles")->addComponent<VehicleSceneManager>();

    GameObject* carObject = spawn("Car_Sport", {0.f, 0.3f, 0.f});
    ASSERT_NE(carObject, nullptr);
    car = carObject->getComponent<Car>();
    damager = carObject->addComponent<carDamager>();

    overlay = spawn("CarConditionUI");
    ASSERT_NE(overlay, nullptr);
    dashboard = find("Dashboard")->getComponent<VKS_UIDashboardDisplay>();
    healthBar = find("DamageBar/Fill")->getComponent<Image>();
    wreckPanel = find("DamagePanel");
    refillPanel = find("RefillPanel");

    gc = world.createObject("GameController")->addComponent<QZ_GameController>();
    gc->freeMode = true;
    gc->freeModePlayer.push_back(&car->gameObject());
    gc->damagerFillBar = healthBar;
    gc->damagePanel = wreckPanel;
    run(0.5f);  // settles on its wheels
  }

  GameObject* find(const std::string& path) const {
    Transform* t = overlay->transform().find(path);
    EXPECT_NE(t, nullptr) << "CarConditionUI has no " << path;
    return t ? &t->gameObject() : nullptr;
  }
  // A contact as the physics world reports it, against an object on `layer`.
  Collision impact(float speed, int layer = 0) {
    GameObject* other = world.createObject("Obstacle");
    other->setLayer(layer);
    Collision c;
    c.gameObject = other;
    c.transform = &other->transform();
    c.relativeVelocity = Vector3{0.f, 0.f, -speed};
    return c;
  }

  Car* car = nullptr;
  carDamager* damager = nullptr;
  GameObject* overlay = nullptr;
  VKS_UIDashboardDisplay* dashboard = nullptr;
  Image* healthBar = nullptr;
  GameObject* wreckPanel = nullptr;
  GameObject* refillPanel = nullptr;
  QZ_GameController* gc = nullptr;
};

}  // namespace qz::test
