#pragma once
// The driving/walking switch in a scene built in code over the real physics: a ground, the
// open-world car from its template (with its seat and abandoned-car countdown), a character
// object, the views and buttons the manager swaps, and one parked car.
#include <gtest/gtest.h>

#include <cmath>

#include "level/switch/GameplayManager.h"
#include "level/switch/checkActive.h"
#include "level/switch/controllerCar.h"
#include "level/switch/controllerObject.h"
#include "platform/audio/audio_mixer.h"
#include "platform/engine/world.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody.h"
#include "platform/prefs/memory_prefs.h"
#include "platform/prefs/prefs.h"
#include "platform/scene_io/asset_library.h"
#include "platform/services/analytics.h"
#include "platform/services/input.h"
#include "platform/services/log.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "platform/vehicle/car.h"
#include "platform/vehicle/chase_camera.h"
#include "platform/vehicle/vehicle_scene_manager.h"

namespace qz::test {

class SwitchFixture : public ::testing::Test {
 protected:
  static constexpr float kStep = 0.02f;

  void SetUp() override {
    Log::setMuted(true);
    Prefs::use(&store);
    Input::reset();
    AudioMixer::resetForTests();
    analyticsRecorder().clear();
    ASSERT_TRUE(lib.loadProject());
    installSceneIo(world, lib);

    GameObject* ground = world.createObject("Ground");
    ground->transform().setPosition({0.f, -0.5f, 0.f});
    ground->addComponent<BoxCollider>()->size = {200.f, 1.f, 200.f};
    cars = world.createObject("Vehicles")->addComponent<VehicleSceneManager>();

    carTemplate = lib.templateAsset("OpenWorld_Car");
    ASSERT_NE(carTemplate, nullptr);
    carObject = world.instantiate(*carTemplate, Vector3{0.f, 0.05f, 0.f}, Quaternion::euler(0.f, 30.f, 0.f));
    car = carObject->getComponent<Car>();
    ASSERT_NE(car, nullptr);

    walker = world.createObject("Walker");
    walker->setActive(false);
    walkerCamera = world.createObject("WalkerCamera");
    walkerCamera->setActive(false);
    vksCamera = world.createObject("VKS_Camera");
    chase = vksCamera->addComponent<ChaseCamera>();
    vksCanvas = world.createObject("DriveHUD");
    carBtn = world.createObject("CarBtn");
    carBtn->setActive(false);
    againBtn = world.createObject("ControllercarBtn");
    againBtn->setActive(false);
    dog = world.createObject("Dog");
    dog->setActive(false);
    airEffect = world.createObject("AirEffect");

    GameObject* hud = world.createObject("HUD");
    nosBar = hud->addComponent<Image>();
    nosText = world.createObject("NosCount")->addComponent<Text>();

    gm = world.createObject("GameplayManager")->addComponent<GameplayManager>();
    gm->walkerObject = walker;
    gm->walkerCamera = walkerCamera;
    gm->vks_Camera = vksCamera;
    gm->vks_Canvas = vksCanvas;
    gm->carBtn = carBtn;
    gm->ControllercarBtn = againBtn;
    gm->dogController = dog;
    gm->airEffect = airEffect;
    gm->camFar = chase;
    gm->nosBar = nosBar;
    gm->nosText = nosText;
    gm->activatedCar = carObject;

    parked = world.createObject("ParkedCar");
    parked->setTag("staticCar");
    parked->transform().setPositionAndRotation({6.f, 0.f, 10.f}, Quaternion::euler(0.f, 90.f, 0.f));
    parked->addComponent<BoxCollider>()->size = {1.8f, 1.4f, 4.3f};
    parkedShell = parked->addComponent<controllerObject>();
    parkedShell->mainObject = parked;
    parkedShell->carTemplate = carTemplate;
    parkedShell->vks_Camera = chase;
    run(0.5f);
  }
  void TearDown() override {
    world.destroyAllObjects();
    AudioMixer::resetForTests();
    Input::reset();
    Prefs::use(nullptr);
    Log::setMuted(false);
  }

  void run(float seconds) {
    for (int n = int(std::lround(seconds / kStep)); n > 0; --n) {
      Input::beginFrame();
      world.frame(kStep);
    }
  }
  static bool active(const GameObject* o) { return o && o->activeInHierarchy(); }
  static bool kinematic(const GameObject& o) { return o.getComponent<Rigidbody>()->isKinematic(); }

  MemoryPrefs store;
  AssetLibrary lib{QZ_ASSET_DIR};
  World world{WorldOptions{.fixedDeltaTime = kStep, .maximumDeltaTime = 1.f}};
  PhysicsWorld physics{world};
  VehicleSceneManager* cars = nullptr;
  const TemplateAsset* carTemplate = nullptr;
  GameObject* carObject = nullptr;
  Car* car = nullptr;
  GameObject *walker = nullptr, *walkerCamera = nullptr, *vksCamera = nullptr, *vksCanvas = nullptr;
  GameObject *carBtn = nullptr, *againBtn = nullptr, *dog = nullptr, *airEffect = nullptr;
  ChaseCamera* chase = nullptr;
  Image* nosBar = nullptr;
  Text* nosText = nullptr;
  GameplayManager* gm = nullptr;
  GameObject* parked = nullptr;
  controllerObject* parkedShell = nullptr;
};

}  // namespace qz::test
