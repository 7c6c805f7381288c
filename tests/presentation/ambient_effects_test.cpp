// The ambient effects: the thunder light's timing, rain switched off under cover, flares that
// follow their light, wheel smoke, per-layer draw distances, turning props, the scrolling arrow,
// the route line, the frames-per-second read-out and the navigation view's camera.
#include <gtest/gtest.h>

#include "core/options_changed.h"
#include "core/pref_keys.h"
#include "platform/engine/game_object.h"
#include "platform/nav/navigation_system.h"
#include "platform/physics/collider.h"
#include "platform/physics/wheel_collider.h"
#include "platform/render_data/camera.h"
#include "platform/render_data/light.h"
#include "platform/render_data/material.h"
#include "platform/render_data/particle_system.h"
#include "platform/render_data/renderer.h"
#include "platform/services/log.h"
#include "platform/ui/overlay.h"
#include "platform/vehicle/car.h"
#include "presentation/ArrowDirectionalMovement.h"
#include "presentation/CullDistance.h"
#include "presentation/Effects.h"
#include "presentation/FpsDisplay.h"
#include "presentation/LensFlareBrightness.h"
#include "presentation/MapLine.h"
#include "presentation/Movement.h"
#include "presentation/RainCameraTrigger.h"
#include "presentation/Rotate.h"
#include "presentation/ShowByPref.h"
#include "presentation/ThunderLight.h"
#include "presentation/targetCameraForNav.h"
#include "support/test_world.h"

namespace qz::test {
namespace {

// Runs the effects on a step of 0.01 s, fine enough to sample inside light phases that last 0.1 s.
class AmbientEffectsTest : public TestWorld {
 protected:
  AmbientEffectsTest() : TestWorld({.step = 0.01f}) {}
};

TEST_F(AmbientEffectsTest, ThunderKeepsTheSceneLightForTwentySecondsThenFlashesForNineTenths) {
  GameObject* o = world.createObject("Storm");
  Light* light = o->addComponent<Light>();
  light->intensity = 0.3f;
  o->addComponent<ThunderLight>();
  run(19.95f);
  EXPECT_FLOAT_EQ(light->intensity, 0.3f) << "the scene's intensity until the first flash";
  // The flash, sampled in the middle of each step: 0.8 0.5 0.3 0.8 0.3 0.5 (0.1 s each), 0 for
  // 0.2 s, 1.5 for 0.1 s, then dark.
  const struct {
    // Each sample lies 0.05 s from the nearest change of level, so a step of rounding cannot move
    // it into the next phase. The last one, at 40.85, is still dark because the wait of 20 s
    // counts from the end of the flash at 20.9; counted from its start, the second flash would be
    // at 1.5 by then.
    float at, intensity;
  } kSteps[] = {{20.05f, 0.8f}, {20.15f, 0.5f}, {20.25f, 0.3f}, {20.35f, 0.8f}, {20.45f, 0.3f},
                {20.55f, 0.5f}, {20.65f, 0.f},  {20.75f, 0.f},  {20.85f, 1.5f}, {20.95f, 0.f}, {40.85f, 0.f}};
  float now = 19.95f;
  for (const auto& s : kSteps) {
    // run takes a duration, so the sample times are turned into the gaps between them.
    run(s.at - now);
    now = s.at;
    EXPECT_FLOAT_EQ(light->intensity, s.intensity) << "at " << s.at << " s";
  }
  run(0.1f);  // 40.95: the second flash has begun, 20 s after the first ended at 20.9
  EXPECT_FLOAT_EQ(light->intensity, 0.8f);
  // Paused, the storm stands still.
  world.setTimeScale(0.f);
  // The 0.8 phase lasts 0.1 s and the whole flash 0.9 s, so a second of unpaused time would have
  // left the light dark.
  run(1.f);
  EXPECT_FLOAT_EQ(light->intensity, 0.8f);
  world.setTimeScale(1.f);
}

TEST_F(AmbientEffectsTest, RainGoesOffUnderCoverForThePlayersCarOnly) {
  GameObject* rain = world.createObject("Rain");
  auto* cover = world.createObject("Canopy")->addComponent<RainCameraTrigger>();
  cover->objects = {rain};
  GameObject* group = world.createObject("Cars");
  // The tag sits in the middle of the chain: the collider's object below and the group above are
  // both untagged. The trigger therefore has to climb from the collider and check each parent, not
  // just the collider itself or the root.
  GameObject* car = world.createObject("Car", &group->transform());
  car->setTag("Player");
  Collider* body = world.createObject("Body", &car->transform())->addComponent<BoxCollider>();
  Collider* traffic = world.createObject("Traffic")->addComponent<BoxCollider>();
  frames(1);
  // The handlers are called directly, so nothing has to move through a physics trigger.
  cover->onTriggerEnter(*traffic);
  EXPECT_TRUE(rain->activeSelf());
  cover->onTriggerEnter(*body);  // the body's own object is untagged; the car above it is the player
  EXPECT_FALSE(rain->activeSelf());
  // Traffic leaving while the player is still under cover must not bring the rain back.
  cover->onTriggerExit(*traffic);
  EXPECT_FALSE(rain->activeSelf());
  cover->onTriggerExit(*body);
  EXPECT_TRUE(rain->activeSelf());
}

TEST_F(AmbientEffectsTest, FlaresFollowTheirLightAndChildFlaresTheirParent) {
  GameObject* sun = world.createObject("Sun");
  Light* light = sun->addComponent<Light>();
  light->color = {1.f, 0.5f, 0.25f, 1.f};
  light->intensity = 0.5f;
  LensFlare* flare = sun->addComponent<LensFlare>();
  sun->addComponent<LensFlareBrightness>();
  // The halo has a flare of its own, so a search for the one to copy that began at the halo itself
  // would find the wrong one.
  GameObject* halo = world.createObject("Halo", &sun->transform());
  LensFlare* child = halo->addComponent<LensFlare>();
  halo->addComponent<ChildFlare>();
  // Two frames leave time for the sun's flare to take the light's values and for the halo to copy
  // them, whichever of the two updates first.
  frames(2);
  EXPECT_FLOAT_EQ(flare->brightness, 1.f);  // 0.5 × the default multiplier 2
  EXPECT_EQ(flare->color, (Color{1.f, 0.5f, 0.25f, 1.f}));
  // 1.5 x 2 gives brightness 3, and the colour is scaled by the same 3 in all four channels: 0.25
  // becomes 0.75 and alpha becomes 3.
  light->intensity = 1.5f;
  frames(2);
  EXPECT_FLOAT_EQ(flare->brightness, 3.f);
  EXPECT_EQ(flare->color, (Color{3.f, 1.5f, 0.75f, 3.f}));
  EXPECT_FLOAT_EQ(child->brightness, 3.f) << "the child copies the flare above it, not itself";
  EXPECT_EQ(child->color, flare->color);
}

TEST_F(AmbientEffectsTest, WheelSmokePlaysWhileTheWheelLaysAMark) {
  GameObject* wheelObject = world.createObject("WheelRL");
  WheelCollider* wheel = wheelObject->addComponent<WheelCollider>();
  GameObject* smokeObject = world.createObject("Smoke", &wheelObject->transform());
  ParticleSystem* smoke = smokeObject->addComponent<ParticleSystem>();
  // Set after the component was added, which is too late to keep the smoke from playing; the first
  // fixedUpdate below finds it running and stops it.
  smoke->playOnAwake = false;
  Effects* fx = wheelObject->addComponent<Effects>();
  // Four empty slots, which awake fills with the WheelCollider on the same object.
  fx->_CarControler.resize(4);
  fx->_Smoke = {smoke};
  frames(1);
  fx->awake();  // the scene fills the list before the object wakes; here it was filled after
  for (const Ref<WheelCollider>& w : fx->_CarControler) EXPECT_EQ(w.get(), wheel);
  LogCapture log;
  // Called by hand so that each call can be matched with the log lines it adds.
  fx->fixedUpdate();
  EXPECT_FALSE(smoke->isPlaying());
  EXPECT_EQ(log.count("Ab1"), 1) << "the smoke played from being added, so it stops once";
  fx->fixedUpdate();
  EXPECT_EQ(log.count("Ab1"), 1) << "stopping smoke that is stopped says nothing";
  // The flag that the effect follows: smoke plays while it is set and stops once it is cleared.
  wheel->playPauseSmoke = true;
  fx->fixedUpdate();
  EXPECT_TRUE(smoke->isPlaying());
  fx->fixedUpdate();  // playing on: unchanged
  EXPECT_TRUE(smoke->isPlaying());
  // Counting \"Ab\" also takes in the \"Ab1\" lines written on stopping, so these are subtracted
  // to leave the lines written on starting.
  EXPECT_EQ(log.count("Ab") - log.count("Ab1"), 1) << "one line when the smoke starts, none while it plays on";
  wheel->playPauseSmoke = false;
  // The first call stops the smoke and logs the second stop; the next one finds it stopped and
  // must add nothing.
  fx->fixedUpdate();
  fx->fixedUpdate();
  EXPECT_FALSE(smoke->isPlaying());
  EXPECT_EQ(log.count("Ab1"), 2);
}

TEST_F(AmbientEffectsTest, CullDistancesPerLayerAndFarPlaneForTheRest) {
  GameObject* o = world.createObject("Cam");
  Camera* cam = o->addComponent<Camera>();
  // 900 differs from every distance in the table below that belongs to a layer of its own, so a
  // layer that falls back to the far plane can be told apart.
  cam->farClipPlane = 900.f;
  cam->layerCullDistances.fill(7.f);  // whatever was there before is replaced
  o->addComponent<CullDistance>();
  frames(1);
  const struct {
    int layer;
    float distance;
  } kTable[] = {{6, 100}, {10, 300}, {13, 200}, {15, 250}, {21, 250}, {22, 300},
                {23, 80}, {24, 200}, {25, 300}, {30, 500}, {0, 900}, {20, 900}, {31, 900}};
  // Layers 0, 20 and 31 have no distance of their own and must come out at the far plane, not at
  // the 7 filled in beforehand.
  for (const auto& row : kTable)
    EXPECT_FLOAT_EQ(cam->layerCullDistance(row.layer), row.distance) << "layer " << row.layer;
  // A far detail (layer 23) is drawn at 79 m and not at 81 m; the default layer still is.
  EXPECT_TRUE(cam->layerCullDistance(23) > 79.f && cam->layerCullDistance(23) < 81.f);
}

TEST_F(AmbientEffectsTest, PropsTurnArrowsScrollMoversMove) {
  GameObject* sign = world.createObject("Sign");
  sign->transform().setEulerAngles({0, 30, 0});
  sign->addComponent<Rotate>();
  GameObject* board = world.createObject("Board");
  board->addComponent<Rotation>()->speed = -45.f;
  GameObject* arrow = world.createObject("Arrow");
  arrow->addComponent<MeshFilter>()->setMesh(Mesh::quad());
  arrow->addComponent<MeshRenderer>()->setSharedMaterial(std::make_shared<Material>());
  auto* scroll = arrow->addComponent<ArrowDirectionalMovement>();
  // With the sideways scroll off, any movement of the offset has to come from the vertical one.
  scroll->Scrollx = 0.f;
  GameObject* blimp = world.createObject("Blimp");
  blimp->addComponent<Movement>()->movementVector = {2, 0, -1};
  // This frame already moves the props by one step before t0 is read, which is why the expected
  // values below use t + step().
  frames(1);
  const float t0 = world.time();
  run(0.5f);
  const float t = world.time() - t0;
  // The default rate is 100 degrees a second: 0.5 s plus the step of 0.01 turns the sign by 51
  // degrees, from 30 to 81.
  EXPECT_NEAR(sign->transform().eulerAngles().y, 30.f + 100.f * (t + step()), 0.05f);
  // Euler angles are read back between 0 and 360, so turning by -22.95 degrees shows as 337.05.
  EXPECT_NEAR(board->transform().eulerAngles().y, 360.f - 45.f * (t + step()), 0.05f);
  const Vector2 offset = arrow->getComponent<MeshRenderer>()->material()->mainTextureOffset();
  EXPECT_FLOAT_EQ(offset.x, 0.f);
  // The offset follows the world's clock itself, not the time since t0, so no extra step is added
  // here.
  EXPECT_NEAR(offset.y, 0.5f * world.time(), 1e-4f);
  EXPECT_NEAR(blimp->transform().position().x, 2.f * (t + step()), 1e-3f);
  EXPECT_NEAR(blimp->transform().position().z, -1.f * (t + step()), 1e-3f);
}

TEST_F(AmbientEffectsTest, TheFpsReadOutIsShownOnlyWhileTheOptionIsOn) {
  // Clears any stored choice, so the first check sees the option's default.
  Prefs::deleteKey(keys::ShowFPS.text);
  GameObject* gate = world.createObject("FpsReadout");
  // ShowByPref sits on the parent, which stays active; the display it switches is a child, so the
  // gate can still react to the event while the display is hidden.
  GameObject* display = world.createObject("Display", &gate->transform());
  display->setActive(false);
  display->addComponent<FpsDisplay>();
  auto* show = gate->addComponent<ShowByPref>();
  show->choice = StoredChoice::ShowFPS;
  show->objects = {display};
  frames(1);
  EXPECT_FALSE(display->activeSelf()) << "off until the option is on";
  writePref(keys::ShowFPS, 1);
  // Raising the event makes the gate read the stored option again. The display changes within the
  // call, so no frame is run before the check.
  optionsChanged.raise();
  EXPECT_TRUE(display->activeSelf());
  writePref(keys::ShowFPS, 0);
  optionsChanged.raise();
  EXPECT_FALSE(display->activeSelf());
}

class FpsDisplayTest : public TestWorld {
 protected:
  // A fixed step of a sixtieth of a second, so the rate to be shown is known in advance.
  FpsDisplayTest() : TestWorld({.step = 1.f / 60.f}) {}
};

TEST_F(FpsDisplayTest, SixtyFramesASecondReadSixtyRefreshedEveryFifthOfASecond) {
  FpsDisplay* fps = world.createObject("Fps")->addComponent<FpsDisplay>();
  // Ten frames are 0.167 s, short of the first refresh at 0.2 s; the five that follow bring it to
  // 0.25 s, past it.
  frames(10);
  EXPECT_EQ(fps->shown(), 0) << "nothing before the first 0.2 s";
  frames(5);
  // 59 passes as well, because a rate that comes out a hair under 60 may be cut to a whole number.
  EXPECT_GE(fps->shown(), 59);
  EXPECT_LE(fps->shown(), 60);
  run(3.f);
  EXPECT_GE(fps->shown(), 59);
  EXPECT_LE(fps->shown(), 60);
}

TEST_F(AmbientEffectsTest, TheNavigationCameraFollowsThePlayerWithoutTurning) {
  GameObject* cam = world.createObject("NavCamera");
  // The view looks straight down, and following the player must leave this angle as it is.
  cam->transform().setEulerAngles({90, 0, 0});
  auto* nav = cam->addComponent<targetCameraForNav>();
  nav->offset = {0, 50, 0};
  frames(1);
  EXPECT_FALSE(nav->player) << "nobody to follow yet";
  EXPECT_EQ(targetCameraForNav::instance.get(), nav);
  // A car of the car package is taken when nothing holds the tag at the first frame's end.
  GameObject* carObject = world.createObject("Car");
  carObject->transform().setPosition({10, 0, 20});
  // The tag holder found when the camera is switched on again.
  carObject->setTag("Player");
  // Switching off and on makes the camera look for a player again. This object has no Car
  // component, so the tag is what leads to it.
  cam->setActive(false);
  cam->setActive(true);
  frames(1);
  EXPECT_EQ(nav->player.get(), carObject);
  // The player's place plus the offset: (10, 0, 20) + (0, 50, 0).
  EXPECT_EQ(cam->transform().position(), (Vector3{10, 50, 20}));
  carObject->transform().setPosition({-5, 0, 3});
  frames(1);
  EXPECT_EQ(cam->transform().position(), (Vector3{-5, 50, 3}));
  EXPECT_NEAR(cam->transform().eulerAngles().x, 90.f, 1e-3f);
}

TEST_F(AmbientEffectsTest, TheNavigationCameraTakesTheFirstCarWhenNoOneHoldsTheTag) {
  GameObject* carObject = world.createObject("Car");
  // The object is left untagged, so the search by tag finds nobody and the Car component has to
  // serve instead.
  carObject->addComponent<Car>();
  carObject->transform().setPosition({3, 0, 4});
  auto* nav = world.createObject("NavCamera")->addComponent<targetCameraForNav>();
  frames(2);
  EXPECT_EQ(nav->player.get(), carObject);
}

TEST_F(AmbientEffectsTest, TheRouteLineFollowsThePathAndPinsItsHeight) {
  addSystem<NavigationSystem>();
  ground(200.f);
  // The wall spans x from -2 to 2 and z from -20 to 20, right across the straight line from the
  // route's start at x = -20 to the target at x = 20.
  world.createObject("Wall")->addComponent<BoxCollider>()->size = {4, 4, 40};  // (0, 0, 0), 40 m long
  GameObject* target = world.createObject("Target");
  target->transform().setPosition({20, 0, 0});
  GameObject* o = world.createObject("Route");
  // Starts at height 7 so that the pinned height of 0.5 from map->position shows as a change.
  o->transform().setPosition({-20, 7, 0});
  LineRenderer* line = o->addComponent<LineRenderer>();
  MapLine* map = o->addComponent<MapLine>();
  map->position = {0, 0.5f, 0};
  frames(2);
  EXPECT_FLOAT_EQ(o->transform().position().y, 0.5f);
  EXPECT_EQ(line->positionCount(), 0) << "no target, no path";
  map->target = target;
  frames(1);
  // A straight path would have two points; a bend round the wall needs at least one more. Stops
  // here if they are missing, before the last point is read.
  ASSERT_GE(line->positionCount(), 3) << "round the wall, not through it";
  EXPECT_EQ(line->positions, map->path.corners);
  EXPECT_NEAR(line->getPosition(line->positionCount() - 1).x, 20.f, 0.5f);
  // Without a target the line keeps its last points.
  const std::vector<Vector3> last = line->positions;
  map->target = nullptr;
  // Moves the route's object and lifts it to 3 after the target is gone: the height is still
  // pinned to 0.5, while the points stay where they were.
  o->transform().setPosition({-30, 3, 0});
  frames(1);
  EXPECT_EQ(line->positions, last);
  EXPECT_FLOAT_EQ(o->transform().position().y, 0.5f);
}

}  // namespace
}  // namespace qz::test
