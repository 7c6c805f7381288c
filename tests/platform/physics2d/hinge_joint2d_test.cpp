/*
 * Hangs a bar from a hinge joint and checks that the pin stays in place while the bar swings
 * freely or is struck within limits. flap() builds the bar and leaves its joint in `hinge` for the
 * test to read. Each test steps one frame before relying on the joint, then samples the angle
 * during run(), since the extremes occur in mid-swing.
 */
#include "platform/physics2d/hinge_joint2d.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "platform/engine/game_object.h"
#include "platform/math/mathf.h"
#include "platform/physics2d/collider2d.h"
#include "platform/physics2d/physics2d_world.h"
#include "platform/physics2d/rigidbody2d.h"
#include "support/test_world.h"

namespace qz {
namespace {

class HingeTest : public test::TestWorld {
 protected:
  HingeTest() { physics2d = &addSystem<Physics2DWorld>(); }

  // A flap pinned at its top at (0, 2): a bar hanging 1 m below the pin.
  GameObject* flap(float startAngle, bool limits) {
    GameObject* o = world.createObject("Flap");
    o->transform().setPosition({0.f, 2.f, 0.f});
    o->transform().setEulerAngles({0.f, 0.f, startAngle});
    o->addComponent<Rigidbody2D>()->setAngularDrag(0.5f);
    auto* box = o->addComponent<BoxCollider2D>();
    box->size = {0.1f, 1.f};
    // Shifted down by half its length, the bar has its top at the object's origin. The transform's
    // position is therefore the pin, which the tests compare with (0, 2).
    box->offset = {0.f, -0.5f};
    hinge = o->addComponent<HingeJoint2D>();
    hinge->useLimits = limits;
    hinge->lowerAngle = -30.f;
    hinge->upperAngle = 30.f;
    return o;
  }
  // Gives a signed angle, so a swing to the other side reads as -30 and not 330.
  float angleOf(const GameObject* o) const { return Mathf::deltaAngle(0.f, o->transform().eulerAngles().z); }

  Physics2DWorld* physics2d = nullptr;
  HingeJoint2D* hinge = nullptr;
};

TEST_F(HingeTest, APinnedFlapSwingsUnderGravityAndStaysOnItsPin) {
  GameObject* o = flap(40.f, false);
  frames(1);
  ASSERT_TRUE(hinge->holding());
  float lowest = 90.f, highest = -90.f;
  run(1.f, [&] {
    lowest = std::min(lowest, angleOf(o));
    highest = std::max(highest, angleOf(o));
    EXPECT_NEAR(o->transform().position().x, 0.f, 0.01f);
    EXPECT_NEAR(o->transform().position().y, 2.f, 0.01f);
  });
  EXPECT_LT(lowest, -30.f) << "it swung through the bottom to the other side";
  // A degree under the starting 40, as the first sample is taken after the flap has begun to move.
  EXPECT_GT(highest, 39.f);
  EXPECT_NEAR(hinge->jointAngle(), angleOf(o) - 40.f, 0.1f) << "measured from where the hinge took hold";
}

// A fast body striking the flap moves it in Box2D's continuous-collision pass, which knows no
// joints; the hinge still keeps it on its pin and within its limits.
TEST_F(HingeTest, LimitsHoldAgainstFastStrikes) {
  GameObject* o = flap(0.f, true);
  GameObject* hammer = world.createObject("Hammer");
  hammer->transform().setPosition({3.f, 1.3f, 0.f});
  auto* rb = hammer->addComponent<Rigidbody2D>();
  // A kinematic hammer is not slowed by the hit and keeps pressing on.
  rb->setBodyType(RigidbodyType2D::Kinematic);
  hammer->addComponent<CircleCollider2D>()->radius = 0.05f;
  frames(1);
  // From x = 3 it arrives after about 0.075 s, at 0.7 m below the pin, well within the half second
  // run.
  rb->setVelocity({-40.f, 0.f});
  float widest = 0.f;
  run(0.5f, [&] {
    widest = std::max(widest, std::fabs(angleOf(o)));
    EXPECT_NEAR(o->transform().position().y, 2.f, 0.02f);
  });
  // Without this, a hammer that missed would leave the limit check below passing on a flap at
  // rest.
  EXPECT_GT(widest, 10.f) << "struck";
  EXPECT_LE(widest, 30.5f);
  o->getComponent<HingeJoint2D>()->setEnabled(false);
  EXPECT_FALSE(hinge->holding());
}

}  // namespace
}  // namespace qz
