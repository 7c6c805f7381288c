// Props and set pieces: a tagged prop knocked away from the car and removed after its timer (a
// missing timer falls back with one warning), props put to sleep when shown, the one-use boost
// zone's field of view, and the helicopter trailing its target.
#include <gtest/gtest.h>

#include "gadgets/AddRig.h"
#include "gadgets/HeliChase.h"
#include "gadgets/TriggerNose.h"
#include "gadgets/VKSP_Prop.h"
#include "gadgets/gadgets_fixture.h"
#include "platform/vehicle/chase_camera.h"
#include "platform/vehicle/hud_button.h"

namespace qz::test {
namespace {

// Covers three independent behaviours: AddRig knocking tagged props away, TriggerNose holding a
// button and widening the camera, and HeliChase following a target. The fixture adds nothing of
// its own, so each test builds its scene in its body. Some drive real bodies into triggers through
// the physics, while the timer fallback test calls the trigger handler directly to fix the moment
// of the hit. Objects that may be destroyed are looked up again by path instead of through the
// pointer from spawn.
class PropsTest : public GadgetWorld {};

TEST_F(PropsTest, ATaggedPropIsPushedAwayAndRemovedAfterItsTimer) {
  GameObject* car = spawn("Car_Sport", {0.f, 0.05f, 0.f});
  auto* rig = car->addComponent<AddRig>();
  rig->targetTags = {"Prop"};
  rig->hitForce = 40.f;
  rig->DestryTimer = 2.f;
  // Stands 0.4 m to the right of the car's line, which gives the push a sideways part whose sign
  // can be checked.
  GameObject* cone = spawn("Prop_Cone", {0.4f, 0.4f, 8.f});
  GameObject* hedge = spawn("Prop_Hedge", {-30.f, 0.8f, 8.f});
  run(0.5f);
  EXPECT_TRUE(cone->getComponent<Rigidbody>()->isSleeping()) << "a prop rests until hit";
  car->getComponent<Rigidbody>()->setVelocity({0.f, 0.f, 12.f});
  // A speed above 3 m/s marks the hit, since the cone was asleep until then.
  ASSERT_TRUE(runUntil([&] { return cone->getComponent<Rigidbody>()->velocity().magnitude() > 3.f; }, 2.f));
  const float hitAt = world.time();
  frames(3);
  const Vector3 v = cone->getComponent<Rigidbody>()->velocity();
  EXPECT_GT(v.z, 3.f) << "pushed on, away from the car";
  EXPECT_GT(v.x, 0.f) << "and out to the side it stood on";
  // Searches by path because cone is a raw pointer and must not be read once the prop is gone.
  ASSERT_TRUE(runUntil([&] { return !world.findByPath("/Prop_Cone"); }, 3.f));
  // hitAt is taken when the speed is noticed, slightly after contact, so the 2 s are compared with
  // some slack.
  EXPECT_NEAR(world.time() - hitAt, 2.f, 0.15f);
  EXPECT_TRUE(world.findByPath("/Prop_Hedge")) << "untouched and untagged";
  (void)hedge;
}

TEST_F(PropsTest, APropWithoutATimerGoesAfterFiveSecondsWithOneWarning) {
  GameObject* hitter = world.createObject("Hitter");
  // DestryTimer is left unset here, which is what brings in the five-second fallback.
  auto* rig = hitter->addComponent<AddRig>();
  rig->targetTags = {"Prop"};
  rig->hitForce = 10.f;
  GameObject* a = spawn("Prop_Cone", {2.f, 0.4f, 0.f});
  GameObject* b = spawn("Prop_Bin", {-2.f, 0.5f, 0.f});
  GameObject* plain = world.createObject("Plain");
  plain->addComponent<Rigidbody>();
  auto* plainBox = plain->addComponent<BoxCollider>();
  frames(1);
  LogCapture log;
  // The three calls share one instant. Two props without a timer give one warning between them,
  // and the untagged box adds none.
  rig->onTriggerEnter(*a->getComponent<BoxCollider>());
  rig->onTriggerEnter(*b->getComponent<BoxCollider>());
  rig->onTriggerEnter(*plainBox);
  EXPECT_EQ(log.count("no removal timer"), 1);
  // The push points from the hitter at the origin towards each prop: +x for the cone at x = 2, -x
  // for the bin at x = -2.
  EXPECT_GT(a->getComponent<Rigidbody>()->velocity().x, 1.f);
  EXPECT_LT(b->getComponent<Rigidbody>()->velocity().x, -0.5f);
  // 4.9 s and then 5.1 s after the hits bracket the five-second removal.
  run(4.9f);
  EXPECT_TRUE(world.findByPath("/Prop_Cone"));
  run(0.2f);
  EXPECT_FALSE(world.findByPath("/Prop_Cone"));
  EXPECT_FALSE(world.findByPath("/Prop_Bin"));
  EXPECT_TRUE(world.findByPath("/Plain")) << "untagged objects are left alone";
}

TEST_F(PropsTest, TheBoostZoneHoldsTheButtonAndWidensTheViewOnce) {
  auto* cam = world.createObject("Camera")->addComponent<ChaseCamera>();
  auto* gas = world.createObject("Gas")->addComponent<HudButton>();
  GameObject* zone = spawn("BoostZone", {0.f, 0.f, 30.f});
  // The zone is given its button but not the camera, so it has to find the ChaseCamera in the
  // scene.
  zone->getComponent<TriggerNose>()->vKSP_UIController = gas;
  GameObject* car = spawn("OpenWorld_Car", {0.f, 0.05f, 0.f});
  ASSERT_TRUE(car);
  run(0.5f);
  car->getComponent<Rigidbody>()->setVelocity({0.f, 0.f, 15.f});
  // The zone's centre is 30 m away, 2 s at 15 m/s. The limit holds because the car's nose meets
  // the zone's near edge before the centres meet.
  ASSERT_TRUE(runUntil([&] { return gas->pressed; }, 2.f));
  EXPECT_EQ(cam->TPS.maximumFOV, 90.f);
  ASSERT_TRUE(runUntil([&] { return !gas->pressed; }, 4.f));
  EXPECT_EQ(cam->TPS.maximumFOV, 50.f);
  EXPECT_FALSE(active(zone)) << "spent";

  // The same zone again, entered by something not on the zone-car layer: nothing.
  zone->setActive(true);
  // 70 is neither the widened 90 nor the 50 left behind afterwards, so a write of either value
  // would show.
  cam->TPS.maximumFOV = 70.f;
  GameObject* other = spawn("Car_Sport", {3.f, 0.05f, 0.f});
  run(0.5f);
  other->getComponent<Rigidbody>()->setVelocity({0.f, 0.f, 15.f});
  run(4.f);
  EXPECT_FALSE(gas->pressed);
  EXPECT_EQ(cam->TPS.maximumFOV, 70.f);
}

TEST_F(PropsTest, TheHelicopterSettlesAboveItsTargetCloserTheFasterItChases) {
  // Uses EXPECT throughout, because a fatal ASSERT does not compile in a function that returns a
  // value.
  auto trail = [&](float chaseSpeed) {
    GameObject* target = world.createObject("Target");
    target->transform().setRotation(Quaternion::euler(0.f, 90.f, 0.f));
    GameObject* heli = spawn("Heli", {0.f, 20.f, 0.f});
    auto* chase = heli->getComponent<Skyvorn::HeliChase>();
    // Checked on both runs: the second helicopter has to take over the shared pointer from the
    // destroyed first one.
    EXPECT_EQ(Skyvorn::HeliChase::instace.get(), chase);
    chase->ChaseTarget = target;
    chase->ChaseSpeed = chaseSpeed;
    // Moves the target at 10 m/s along +x, the way it faces. Ten seconds let the 12.5 m starting
    // height error die out even at rate 1, where e^-10 leaves under a millimetre.
    run(10.f, [&] { target->transform().setPosition(target->transform().position() + Vector3{10.f * step(), 0.f, 0.f}); });
    const Vector3 gap = target->transform().position() + Vector3{0.f, 7.5f, 0.f} - heli->transform().position();
    EXPECT_NEAR(gap.y, 0.f, 0.05f);
    EXPECT_GT(gap.x, 0.f) << "behind the target";
    EXPECT_GT(Vector3::dot(heli->transform().forward(), {1.f, 0.f, 0.f}), 0.99f) << "on the target's heading";
    // Clears both objects so the faster run starts from the same empty scene.
    world.destroy(target);
    world.destroy(heli);
    frames(1);
    return gap.x;
  };
  const float slow = trail(1.f), fast = trail(4.f);
  EXPECT_LT(fast, slow);
  // At a steady lag the catch-up speed, rate x gap, equals the target's 10 m/s: a gap of 10 m at
  // rate 1 and 2.5 m at rate 4.
  EXPECT_NEAR(slow, 10.f / 1.f, 0.6f);  // a steady lag of speed / rate
  EXPECT_NEAR(fast, 10.f / 4.f, 0.3f);

  GameObject* idle = spawn("Heli", {5.f, 20.f, 5.f});
  run(1.f);
  EXPECT_EQ(idle->transform().position(), Vector3(5.f, 20.f, 5.f)) << "without a target it stays";
}

}  // namespace
}  // namespace qz::test
