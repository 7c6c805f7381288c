/*
 * Builds small 2D scenes, advances them in steps of 0.02 s and checks the resulting motion and
 * contact callbacks. ContactLog components turn those callbacks into strings in one shared list,
 * which the tests count or compare in order. The fixture adds the physics system to the test
 * world, and a helper assembles the wheel used by the spin and trigger tests. New contacts show up
 * after time is advanced with run() or world.frame(), so a scene is set up first, stepped, and
 * then inspected.
 */
#include "platform/physics2d/physics2d_world.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "platform/engine/game_object.h"
#include "platform/engine/world.h"
#include "platform/math/mathf.h"
#include "platform/physics2d/collider2d.h"
#include "platform/physics2d/rigidbody2d.h"
#include "support/test_world.h"

namespace qz {
namespace {

// Shared by the logs of both objects in a contact, so the list keeps the global order of
// callbacks. SetUp empties it because it outlives a single test.
std::vector<std::string> g_events;

// Records the 2D callbacks it gets as "object:kind:other".
class ContactLog : public Component, public Contact2DListener {
 public:
  void onTriggerEnter2D(Collider2D& other) override { note("enter", other); }
  void onTriggerExit2D(Collider2D& other) override { note("exit", other); }
  void onCollisionEnter2D(const Collision2D& c) override {
    note("hit", *c.collider);
    // A collision may arrive without contact points; front() on an empty list would be undefined,
    // so the normal becomes zero.
    lastNormal = c.contacts.empty() ? Vector2{} : c.contacts.front().normal;
    // In the callback, collider is the other object's shape and otherCollider is the receiver's
    // own.
    lastSelf = c.otherCollider;
  }
  void onCollisionExit2D(const Collision2D& c) override { note("leave", *c.collider); }
  Vector2 lastNormal{};
  Collider2D* lastSelf = nullptr;

 private:
  void note(const char* kind, Collider2D& other) {
    g_events.push_back(gameObject().name() + ":" + kind + ":" + other.gameObject().name());
  }
};

class Physics2DTest : public test::TestWorld {
 protected:
  void SetUp() override { g_events.clear(); }
  // Matches whole strings, so "Part1" does not also count "Part10".
  int count(const std::string& e) const { return int(std::count(g_events.begin(), g_events.end(), e)); }

  // A wheel at the origin with twelve trigger segments on its rim, segment i at 15 + 30 i
  // degrees, and a pointer at the top (90 degrees), between segments 2 and 3.
  Rigidbody2D* wheelWithPointer(RigidbodyType2D type) {
    // The pointer has no body and so acts as a static collider. Nothing touches at the start: the
    // nearest segment centres are about 0.52 from the pointer's centre, while half a box plus the
    // pointer's radius is 0.15 + 0.1 = 0.25. The hub ends at 1.5, short of the pointer's lower
    // edge at 1.9.
    GameObject* wheel = world.createObject("Wheel");
    auto* rb = wheel->addComponent<Rigidbody2D>();
    rb->setBodyType(type);
    rb->setGravityScale(0.f);
    wheel->addComponent<CircleCollider2D>()->radius = 1.5f;
    for (int i = 0; i < 12; ++i) {
      GameObject* part = world.createObject("Part" + std::to_string(i), &wheel->transform());
      const float a = (15.f + 30.f * float(i)) * Mathf::Deg2Rad;
      part->transform().setLocalPosition({2.f * std::cos(a), 2.f * std::sin(a), 0.f});
      // Position and rotation use the same angle, so a side of the box faces the hub.
      part->transform().setLocalEulerAngles({0, 0, 15.f + 30.f * float(i)});
      auto* box = part->addComponent<BoxCollider2D>();
      box->size = {0.3f, 0.3f};
      box->isTrigger = true;
      part->addComponent<ContactLog>();
    }
    GameObject* pointer = world.createObject("Pointer");
    pointer->transform().setPosition({0, 2, 0});
    pointer->addComponent<CircleCollider2D>()->radius = 0.1f;
    pointer->addComponent<ContactLog>();
    return rb;
  }

  Physics2DWorld& physics = addSystem<Physics2DWorld>();
};

TEST_F(Physics2DTest, WheelSlowsUnderAngularDragAndComesToRest) {
  Rigidbody2D* wheel = wheelWithPointer(RigidbodyType2D::Dynamic);
  // The mass is the body's; the shapes only spread it.
  const float inertia = wheel->inertia();
  ASSERT_GT(inertia, 0.f);
  wheel->setMass(4.f);
  // Inertia scales with mass, so four times the first reading also implies that the body started
  // with a mass of 1.
  EXPECT_NEAR(wheel->inertia(), 4.f * inertia, 1e-4f * inertia);
  wheel->setAngularDrag(1.f);
  wheel->setAngularVelocity(720.f);
  run(1.f);
  // Each step divides the spin by (1 + 0.02 x 1): 50 steps leave (1 / 1.02)^50 of it.
  EXPECT_NEAR(wheel->angularVelocity(), 720.f * std::pow(1.f / 1.02f, 50.f), 5.f);
  // The object turned with the body (angles compared modulo a turn).
  EXPECT_NEAR(Mathf::deltaAngle(wheel->transform().eulerAngles().z, wheel->rotation()), 0.f, 0.01f);
  // The body's rotation accumulates past a full turn instead of wrapping. With the drag above, the
  // first second covers roughly 450 degrees.
  EXPECT_GT(wheel->rotation(), 360.f);
  EXPECT_TRUE(Vector3::approxEqual(wheel->transform().position(), Vector3::zero(), 1e-4f)) << "no gravity, no drift";
  run(10.f);
  // Drag alone would still leave about 0.01 degrees per second after 550 steps, so an exact zero
  // shows that the body was put to sleep.
  EXPECT_EQ(wheel->angularVelocity(), 0.f);
  EXPECT_TRUE(wheel->isSleeping());
  const float rest = wheel->rotation();
  run(1.f);
  // Exact equality holds because a sleeping body is not moved at all.
  EXPECT_EQ(wheel->rotation(), rest);
}

TEST_F(Physics2DTest, PointerReportsEachSegmentOnceInTurnOrder) {
  Rigidbody2D* wheel = wheelWithPointer(RigidbodyType2D::Kinematic);
  // At 90 degrees per second a step turns the wheel 1.8 degrees, or about 0.06 units at the rim,
  // too little for a segment to jump over the pointer.
  wheel->setAngularVelocity(90.f);
  run(4.f);  // one whole turn, ending where it started
  std::vector<std::string> enters;
  // The prefix "Pointer:enter:" is 14 characters long, so substr(14) leaves the segment's name.
  for (const std::string& e : g_events)
    if (e.rfind("Pointer:enter:", 0) == 0) enters.push_back(e.substr(14));
  // Turning counter-clockwise, the segment just below the pointer arrives first.
  EXPECT_EQ(enters, (std::vector<std::string>{"Part2", "Part1", "Part0", "Part11", "Part10", "Part9", "Part8",
                                              "Part7", "Part6", "Part5", "Part4", "Part3"}));
  for (int i = 0; i < 12; ++i) {
    const std::string part = "Part" + std::to_string(i);
    EXPECT_EQ(count(part + ":enter:Pointer"), 1) << part;
    EXPECT_EQ(count(part + ":exit:Pointer"), 1) << part;
    EXPECT_EQ(count("Pointer:exit:" + part), 1) << part;
  }
  // The full turn ends with the pointer between two segments again, so no pair may remain open.
  EXPECT_EQ(physics.touchingPairCount(), 0);
}

TEST_F(Physics2DTest, DisablingOrDestroyingASegmentEndsItsContact) {
  wheelWithPointer(RigidbodyType2D::Kinematic);
  GameObject* part = world.findByPath("/Wheel/Part2");
  ASSERT_TRUE(part);
  // Turn the wheel so segment 2 sits under the pointer.
  world.find("Wheel")->transform().setEulerAngles({0, 0, 15});
  // The 15 degree turn takes segment 2 from 75 to 90 degrees. The wheel has no spin, so it stays
  // there for the rest of the test.
  run(0.04f);
  EXPECT_EQ(count("Pointer:enter:Part2"), 1);
  auto* box = part->getComponent<BoxCollider2D>();
  box->setEnabled(false);
  run(0.02f);
  EXPECT_EQ(count("Pointer:exit:Part2"), 1);
  // Enabling the collider in place counts as a new contact although nothing moved, which brings
  // the total to two enters.
  box->setEnabled(true);
  run(0.02f);
  EXPECT_EQ(count("Pointer:enter:Part2"), 2);
  g_events.clear();
  world.destroy(part);
  world.frame(0.f);  // no step: the exit comes with the destruction itself
  EXPECT_EQ(count("Pointer:exit:Part2"), 1);
  // Later steps must not report the pair again after its collider is gone.
  run(0.1f);
  EXPECT_EQ(count("Pointer:exit:Part2"), 1) << "once only";
}

TEST_F(Physics2DTest, PegsOfAWheelTurnedByItsTransformStrikeAStaticPointer) {
  // The wheel is turned by setting its orientation each frame; its kinematic body asks for
  // contacts with static colliders, so its solid pegs report striking the pointer.
  GameObject* wheel = world.createObject("Wheel");
  auto* rb = wheel->addComponent<Rigidbody2D>();
  rb->setBodyType(RigidbodyType2D::Kinematic);
  rb->setUseFullKinematicContacts(true);
  for (int k = 0; k < 8; ++k) {
    GameObject* peg = world.createObject("Peg" + std::to_string(k), &wheel->transform());
    const float a = (22.5f + 45.f * float(k)) * Mathf::Deg2Rad;
    peg->transform().setLocalPosition({2.3f * std::cos(a), 2.3f * std::sin(a), 0.f});
    peg->addComponent<CircleCollider2D>()->radius = 0.05f;
    peg->addComponent<ContactLog>();
  }
  GameObject* pointer = world.createObject("Pointer");
  pointer->transform().setPosition({0, 2.3f, 0});
  pointer->addComponent<BoxCollider2D>()->size = {0.2f, 0.2f};
  pointer->addComponent<ContactLog>();
  // A frame turns the pegs 3 degrees, about 0.12 units at radius 2.3. Peg and pointer overlap over
  // a stretch of about 0.3 units, so a peg cannot pass between two frames unnoticed, and 120
  // frames make one full turn.
  for (int i = 1; i <= 120; ++i) {
    wheel->transform().setEulerAngles({0, 0, 3.f * float(i)});
    world.frame(0.02f);
  }
  for (int k = 0; k < 8; ++k) {
    const std::string peg = "Peg" + std::to_string(k);
    EXPECT_EQ(count(peg + ":hit:Pointer"), 1) << peg;
    EXPECT_EQ(count("Pointer:hit:" + peg), 1) << peg;
    EXPECT_EQ(count(peg + ":leave:Pointer"), 1) << peg;
  }
  // Without the request the same pass reports nothing: neither side is dynamic.
  g_events.clear();
  // The first pass ended with the pegs clear of the pointer, so no open contact is left to add a
  // leave event to the emptied list.
  rb->setUseFullKinematicContacts(false);
  for (int i = 1; i <= 120; ++i) {
    wheel->transform().setEulerAngles({0, 0, 3.f * float(i)});
    world.frame(0.02f);
  }
  EXPECT_TRUE(g_events.empty());
}

TEST_F(Physics2DTest, FallingBallHitsTheGroundOnceWithAnUpwardNormal) {
  GameObject* ground = world.createObject("Ground");
  ground->addComponent<BoxCollider2D>()->size = {10, 1};
  ground->addComponent<ContactLog>();
  GameObject* ball = world.createObject("Ball");
  ball->transform().setPosition({0, 3, 5});
  ball->addComponent<Rigidbody2D>();
  ball->addComponent<CircleCollider2D>()->radius = 0.5f;
  auto* log = ball->addComponent<ContactLog>();
  // Two seconds cover the fall and a long rest. The counts below stay at one because lasting
  // contact does not repeat the hit.
  run(2.f);
  EXPECT_EQ(count("Ball:hit:Ground"), 1);
  EXPECT_EQ(count("Ground:hit:Ball"), 1);
  EXPECT_TRUE(Vector3::approxEqual(Vector3(log->lastNormal), Vector3::up(), 1e-3f)) << "from the ground to the ball";
  EXPECT_EQ(log->lastSelf, ball->getComponent<CircleCollider2D>());
  // The ground's top is at 0.5 and the ball's radius is 0.5, so its centre settles at 1.
  EXPECT_NEAR(ball->transform().position().y, 1.f, 0.05f) << "resting on the ground's top";
  EXPECT_EQ(ball->transform().position().z, 5.f) << "the 2D plane keeps z";
  // Moving the ball away by its transform must end the contact in the following steps, just as a
  // physical separation would.
  ball->transform().setPosition({0, 6, 5});
  run(0.04f);
  EXPECT_EQ(count("Ball:leave:Ground"), 1);
}

}  // namespace
}  // namespace qz
