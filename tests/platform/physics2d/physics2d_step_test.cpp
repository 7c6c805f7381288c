// What a 2D step holds for its own length: kinematic moves and frozen axes.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/engine/game_object.h"
#include "platform/engine/world.h"
#include "platform/physics2d/collider2d.h"
#include "platform/physics2d/physics2d_world.h"
#include "platform/physics2d/rigidbody2d.h"

namespace qz {
namespace {

// Steps a bare world by hand at 0.02 s a frame, so that expected values can be worked out step by
// step.
class Physics2DStepTest : public ::testing::Test {
 protected:
  Rigidbody2D* body(RigidbodyType2D type, Vector2 at) {
    GameObject* o = world.createObject("Body");
    o->transform().setPosition({at.x, at.y, 0.f});
    o->addComponent<CircleCollider2D>()->radius = 0.25f;
    auto* rb = o->addComponent<Rigidbody2D>();
    rb->setBodyType(type);
    return rb;
  }
  void run(int steps) {
    for (int i = 0; i < steps; ++i) world.frame(0.02f);
  }

  World world;
  // Built from `world`, so it has to be declared after it; members are destroyed in reverse order,
  // which makes the physics go first.
  Physics2DWorld physics{world};
};

TEST_F(Physics2DStepTest, KinematicMoveArrivesInOneStepAndKeepsTheBodysOwnVelocity) {
  Rigidbody2D* rb = body(RigidbodyType2D::Kinematic, {0.f, 0.f});
  rb->setVelocity({1.f, 0.f});
  // Overrides the body's own 1 m/s for the coming step only; both the move and the turn below are
  // carried out by that one step.
  rb->movePosition({1.f, 0.5f});  // within Box2D's 2 m a step
  rb->moveRotation(30.f);
  run(1);
  EXPECT_NEAR(rb->position().x, 1.f, 1e-4f);
  EXPECT_NEAR(rb->position().y, 0.5f, 1e-4f);
  EXPECT_NEAR(rb->rotation(), 30.f, 1e-3f);
  EXPECT_NEAR(rb->transform().position().x, 1.f, 1e-4f) << "written back to the transform";
  // The move's velocity lasted one step only.
  EXPECT_NEAR(rb->velocity().x, 1.f, 1e-5f);
  EXPECT_NEAR(rb->velocity().y, 0.f, 1e-5f);
  // Turning 30 degrees in 0.02 s takes 1500 degrees a second, none of which may remain.
  EXPECT_NEAR(rb->angularVelocity(), 0.f, 1e-4f);
  run(1);
  // The body's own velocity is back in charge: 1 + 1 × 0.02 = 1.02.
  EXPECT_NEAR(rb->position().x, 1.02f, 1e-4f);
  EXPECT_NEAR(rb->rotation(), 30.f, 1e-3f);
}

TEST_F(Physics2DStepTest, FrozenAxesKeepTheirPlaceUnderGravityAndVelocity) {
  // One second from (1, 5) at 3 m/s along x, falling: y drops by g (dt² n (n + 1) / 2) ≈ 5.0 m.
  struct Case {
    int constraints;
    float x, y, vx, vy;
  };
  // With n = 50 steps the drop is 9.81 × 0.0004 × 1275 ≈ 5.003 m, and x moves 3 m to 4. A frozen
  // axis keeps its start value and also reports zero velocity.
  const Case cases[] = {
      {RigidbodyConstraints2D::None, 4.f, 5.f - 5.003f, 3.f, -9.81f},
      {RigidbodyConstraints2D::FreezePositionX, 1.f, 5.f - 5.003f, 0.f, -9.81f},
      {RigidbodyConstraints2D::FreezePositionY, 4.f, 5.f, 3.f, 0.f},
      {RigidbodyConstraints2D::FreezePosition, 1.f, 5.f, 0.f, 0.f},
  };
  for (const Case& c : cases) {
    Rigidbody2D* rb = body(RigidbodyType2D::Dynamic, {1.f, 5.f});
    rb->setConstraints(c.constraints);
    rb->setVelocity({3.f, 0.f});
    run(50);
    EXPECT_NEAR(rb->position().x, c.x, 0.01f) << c.constraints;
    EXPECT_NEAR(rb->position().y, c.y, 0.01f) << c.constraints;
    EXPECT_NEAR(rb->velocity().x, c.vx, 0.01f) << c.constraints;
    EXPECT_NEAR(rb->velocity().y, c.vy, 0.01f) << c.constraints;
    // Each case starts at the same point, so the previous body must be gone before the next
    // appears.
    world.destroy(&rb->gameObject());
    // A frame of zero length lets the destroy take effect without simulated time passing.
    world.frame(0.f);
  }
}

}  // namespace
}  // namespace qz
