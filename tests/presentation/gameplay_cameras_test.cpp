// The gameplay cameras: the stunt spot's view and its return, the simple car's orbit camera with
// its pitch clamp, and the object that turns to face the player.
#include <gtest/gtest.h>

#include "level/switch/GameplayManager.h"
#include "platform/engine/game_object.h"
#include "platform/physics/collider.h"
#include "platform/render_data/camera.h"
#include "platform/services/input.h"
#include "platform/vehicle/chase_camera.h"
#include "presentation/StuntCamera.h"
#include "presentation/cameraControl.h"
#include "presentation/car.h"
#include "presentation/playerLook.h"
#include "support/test_world.h"

namespace qz::test {
namespace {

class GameplayCamerasTest : public TestWorld {};

TEST_F(GameplayCamerasTest, TheStuntViewReturnsBehindTheCarAfterFiveSeconds) {
  GameObject* camObject = world.createObject("VKS_Camera");
  ChaseCamera* cam = camObject->addComponent<ChaseCamera>();
  GameplayManager* gm = world.createObject("GameplayManager")->addComponent<GameplayManager>();
  gm->vks_Camera = camObject;
  StuntCamera* spot = world.createObject("StuntSpot")->addComponent<StuntCamera>();
  GameObject* player = world.createObject("Car");
  player->setTag("Player");
  Collider* playerBody = player->addComponent<BoxCollider>();
  GameObject* traffic = world.createObject("Traffic");
  Collider* trafficBody = traffic->addComponent<BoxCollider>();
  frames(1);

  spot->onTriggerEnter(*trafficBody);
  EXPECT_EQ(cam->cameraMode, CameraMode::TPS);
  spot->onTriggerEnter(*playerBody);
  EXPECT_EQ(cam->cameraMode, CameraMode::FIXED);  // the mode after WHEEL
  run(2.f);
  cam->setMode(CameraMode::FPS);  // the player picks another view meanwhile
  run(2.9f);
  EXPECT_EQ(cam->cameraMode, CameraMode::FPS);
  run(0.2f);
  EXPECT_EQ(cam->cameraMode, CameraMode::TPS);

  // Without the gameplay manager the spot does nothing.
  cam->setMode(CameraMode::TOP);
  gm->gameObject().setActive(false);
  world.destroy(&gm->gameObject());
  frames(1);
  spot->onTriggerEnter(*playerBody);
  run(5.5f);
  EXPECT_EQ(cam->cameraMode, CameraMode::TOP);
}

TEST_F(GameplayCamerasTest, TheOrbitCameraClampsPitchAndHoldsStillWhileTheCarIsNotDriven) {
  GameObject* camObject = world.createObject("Main Camera");
  camObject->setTag("MainCamera");
  camObject->addComponent<Camera>();
  car* simple = world.createObject("SimpleCar")->addComponent<car>();
  GameObject* target = world.createObject("Target");
  target->transform().setPosition({10, 1, 0});
  cameraControl* orbit = camObject->addComponent<cameraControl>();
  orbit->car1 = simple;
  orbit->target = target;
  orbit->xSpeed = 1.f;
  orbit->ySpeed = 1.f;
  frames(1);

  simple->controlled = false;
  const Vector3 before = camObject->transform().position();
  Input::setAxis("Mouse X", 30.f);
  Input::setAxis("Mouse Y", 30.f);
  frames(5);
  EXPECT_EQ(camObject->transform().position(), before);
  EXPECT_FLOAT_EQ(orbit->pitch(), 0.f);

  simple->controlled = true;
  Input::setAxis("Mouse X", 100.f);
  Input::setAxis("Mouse Y", -30.f);  // pitching up
  frames(5);
  EXPECT_FLOAT_EQ(orbit->pitch(), 80.f);
  EXPECT_FLOAT_EQ(orbit->yaw(), 500.f);  // yaw is never wrapped or held
  Input::setAxis("Mouse X", 0.f);
  Input::setAxis("Mouse Y", 40.f);
  frames(5);
  EXPECT_FLOAT_EQ(orbit->pitch(), -20.f);
  Input::setAxis("Mouse Y", 0.f);
  run(2.f);  // the smoothing settles on the request
  // At 5 m from the target along the settled pose.
  EXPECT_NEAR((camObject->transform().position() - target->transform().position()).magnitude(), 5.f, 1e-3f);
  const Vector3 back = camObject->transform().rotation() * Vector3{0, 0, -5};
  EXPECT_NEAR((camObject->transform().position() - (target->transform().position() + back)).magnitude(), 0.f, 1e-3f);
  EXPECT_LT(camObject->transform().position().y, 1.f);  // pitched down by 20: below the target
}

TEST_F(GameplayCamerasTest, AnObjectTurnsToThePlayerOnlyBeyondItsStoppingDistance) {
  GameObject* player = world.createObject("Player");
  GameObject* watcher = world.createObject("Watcher");
  playerLook* look = watcher->addComponent<playerLook>();
  look->playerObject = player;
  struct Case {
    Vector3 at;
    bool within;
    float yaw;
  };
  const Case cases[] = {
      {{20, 0, 0}, true, 0.f},    // exactly 20 m: still
      {{21, 5, 0}, false, 90.f},  // beyond: yaw only, height ignored
      {{0, 0, -30}, false, 180.f},
      {{-10, 0, 10}, true, 180.f},  // within again: keeps the last turn
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.at.x);
    player->transform().setPosition(c.at);
    frames(1);
    EXPECT_EQ(look->distance, c.within);
    const Vector3 e = watcher->transform().eulerAngles();
    EXPECT_NEAR(e.y, c.yaw, 1e-3f);
    EXPECT_NEAR(e.x, 0.f, 1e-3f);
  }
}

}  // namespace
}  // namespace qz::test
