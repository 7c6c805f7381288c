#pragma once
// An open-world style scene built in code over the real physics: a ground plane, the game's
// sports car with its damager, the car condition overlay from its template, and the level
// controller in free mode holding the overlay's health bar and wreck panel.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "level/condition/VKS_UIDashboardDisplay.h"
#include "level/condition/carDamager.h"
#include "level/controller/QZ_GameController.h"
#include "platform/engine/world.h"
#include "platform/physics/collider.h"
#include "platform/physics/collision.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody.h"
#include "platform/prefs/memory_prefs.h"
#include "platform/prefs/prefs.h"
#include "platform/scene_io/asset_library.h"
#include "platform/services/input.h"
#include "platform/services/log.h"
#include "platform/ui/image.h"
#include "platform/vehicle/car.h"
#include "platform/vehicle/vehicle_scene_manager.h"
#include "platform/vehicle/vehicle_settings.h"

namespace qz::test {

class CarConditionFixture : public ::testing::Test {
 protected:
  static constexpr float kStep = 0.02f;

  void SetUp() override {
    Log::setMuted(true);
    Prefs::use(&store);
    Input::reset();
    ASSERT_TRUE(lib.loadProject());
    installSceneIo(world, lib);
    VehicleSettings::reload();
    carDamager::_instance.reset();

    GameObject* ground = world.createObject("Ground");
    ground->transform().setLocalScale({400.f, 1.f, 400.f});
    ground->addComponent<MeshCollider>()->primitive = MeshPrimitive::Plane;
    world.createObject("Vehicles")->addComponent<VehicleSceneManager>();

    const TemplateAsset* carTemplate = lib.templateAsset("Car_Sport");
    ASSERT_NE(carTemplate, nullptr);
    GameObject* carObject = world.instantiate(*carTemplate, Vector3{0.f, 0.3f, 0.f}, Quaternion::identity());
    car = carObject->getComponent<Car>();
    damager = carObject->addComponent<carDamager>();

    const TemplateAsset* ui = lib.templateAsset("CarConditionUI");
    ASSERT_NE(ui, nullptr);
    overlay = world.instantiate(*ui);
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
  void TearDown() override {
    Input::reset();
    world.destroyAllObjects();
    VehicleSettings::reload();
    Prefs::use(nullptr);
    Log::setMuted(false);
  }

  GameObject* find(const std::string& path) const {
    Transform* t = overlay->transform().find(path);
    EXPECT_NE(t, nullptr) << "CarConditionUI has no " << path;
    return t ? &t->gameObject() : nullptr;
  }
  void run(float seconds) {
    for (int n = int(std::lround(seconds / kStep)); n > 0; --n) {
      Input::beginFrame();
      world.frame(kStep);
    }
  }
  // Runs until `done` holds or `seconds` have passed; false on time out.
  template <typename F>
  bool runUntil(F&& done, float seconds) {
    for (int n = int(std::lround(seconds / kStep)); n > 0; --n) {
      Input::beginFrame();
      world.frame(kStep);
      if (done()) return true;
    }
    return false;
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
  bool active(GameObject* o) const { return o && o->activeInHierarchy(); }

  MemoryPrefs store;
  AssetLibrary lib{QZ_ASSET_DIR};
  World world{WorldOptions{.fixedDeltaTime = kStep, .maximumDeltaTime = 1.f}};
  PhysicsWorld physics{world};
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
