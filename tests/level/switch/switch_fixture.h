#pragma once
// The driving/walking switch in the shipped open-world scene over the real physics: its
// GameplayManager with every field the scene gives it, the first free-roam car (the one a fresh
// install drives), the character from its template, the views and buttons the manager swaps,
// and a parked car facing east. The scene has no dog yet; the fixture adds one for the manager to
// show while walking.
#include <gtest/gtest.h>

#include <cmath>

#include "level/switch/GameplayManager.h"
#include "level/switch/checkActive.h"
#include "level/switch/controllerCar.h"
#include "level/switch/controllerObject.h"
#include "platform/audio/audio_mixer.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"
#include "platform/services/analytics.h"
#include "platform/services/input.h"
#include "platform/services/log.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "platform/vehicle/car.h"
#include "platform/vehicle/chase_camera.h"
#include "platform/vehicle/vehicle_scene_manager.h"
#include "support/test_world.h"

namespace qz::test {

class SwitchFixture : public TestWorld {
 protected:
  static constexpr float kStep = 0.02f;

  SwitchFixture()
      : TestWorld({.world = {.fixedDeltaTime = kStep, .maximumDeltaTime = 1.f}, .step = kStep, .physics = true}) {}

  void SetUp() override {
    loadProject();
    ASSERT_TRUE(loadScene("QZ_Gameplay_OpenWorld"));
    gm = component<GameplayManager>("/GameplayManager");
    carObject = object("/FreeModeCars/Car_0");
    walker = object("/Walker/Walker");
    walkerCamera = object("/Walker/WalkerCamera");
    carBtn = object("/Walker/WalkerCamera/WalkHUD/CarBtn");
    againBtn = object("/Walker/WalkerCamera/WalkHUD/ControllercarBtn");
    vksCamera = object("/VKS_Camera");
    chase = component<ChaseCamera>("/VKS_Camera");
    vksCanvas = object("/DriveHUD");
    airEffect = object("/VKS_Camera/AirEffect");
    nosBar = component<Image>("/DriveHUD/NitroBtn/Gauge");
    nosText = component<Text>("/DriveHUD/NitroBtn/Count");
    cars = component<VehicleSceneManager>("/VehicleSceneManager");
    parked = object("/ParkedCars/ParkedCar_2");
    ASSERT_TRUE(gm && carObject && walker && walkerCamera && carBtn && againBtn && vksCamera && chase && vksCanvas &&
                airEffect && nosBar && nosText && cars && parked);
    car = carObject->getComponent<Car>();
    parkedShell = parked->getComponent<controllerObject>();
    ASSERT_TRUE(car && parkedShell);

    // No phone call rings into these tests (it would slow the game while it rings).
    if (GameObject* calls = object("/PhoneCalls")) calls->setActive(false);
    dog = world.createObject("Dog");
    dog->setActive(false);
    gm->dogController = dog;
    run(0.5f);
    ASSERT_TRUE(active(carObject)) << "the fresh install's free-roam car";
    // Once entered, this is the car the manager knows the player drives.
    gm->activatedCar = carObject;
  }

  static bool kinematic(const GameObject& o) { return o.getComponent<Rigidbody>()->isKinematic(); }

  GameplayManager* gm = nullptr;
  GameObject* carObject = nullptr;
  Car* car = nullptr;
  GameObject *walker = nullptr, *walkerCamera = nullptr, *carBtn = nullptr, *againBtn = nullptr;
  GameObject *vksCamera = nullptr, *vksCanvas = nullptr, *airEffect = nullptr, *dog = nullptr;
  ChaseCamera* chase = nullptr;
  Image* nosBar = nullptr;
  Text* nosText = nullptr;
  VehicleSceneManager* cars = nullptr;
  GameObject* parked = nullptr;
  controllerObject* parkedShell = nullptr;
};

}  // namespace qz::test
