/*
 * Runs rigid bodies, triggers and collisions through the Bullet-backed world and compares the
 * outcome with hand-computed values. Tests build objects, step with frames(), then read
 * transforms, velocities or the strings in a ContactLog. The trigger tests share one scene in
 * which a body crosses a volume, and enter() parks it inside for the tests about leaving in other
 * ways. The number of frames stepped before an expectation is part of each test, since it fixes
 * how far things have moved.
 */
#include "platform/physics/physics_world.h"

#include <gtest/gtest.h>

#include <btBulletDynamicsCommon.h>

#include <cmath>

#include "physics_fixture.h"

namespace qz::testing {
namespace {

class BodyTest : public PhysicsFixture {};

TEST_F(BodyTest, FallsUnderGravityByHalfGTSquared) {
  struct Case {
    const char* name;
    bool kinematic, gravity, sleeping;
    bool falls;
  };
  const Case cases[] = {
      {"dynamic", false, true, false, true},
      {"kinematic", true, true, false, false},
      {"no gravity", false, false, false, false},
      {"asleep", false, true, true, false},
  };
  float x = 0.f;
  std::vector<GameObject*> objects;
  for (const Case& c : cases) {
    GameObject* o = ball(c.name, {x, 100.f, 0.f}, 0.5f, 2.f, c.gravity);
    // All cases run in one world, so the balls stand 10 m apart to keep them from touching.
    x += 10.f;
    auto* rb = o->getComponent<Rigidbody>();
    rb->setIsKinematic(c.kinematic);
    // Put to sleep before the first step, the body must stay asleep: gravity alone does not wake
    // it.
    if (c.sleeping) rb->sleep();
    objects.push_back(o);
  }
  frames(50);  // one second
  const float g = 9.81f, t = 1.f;
  for (size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(cases[i].name);
    const float drop = 100.f - objects[i]->transform().position().y;
    if (cases[i].falls) {
      // Stepped integration lands within one step's fall (g·dt·t) of the exact value.
      EXPECT_NEAR(drop, 0.5f * g * t * t, g * kStep * t);
      // Fifty steps each add 9.81 × 0.02, so the speed, unlike the distance, comes out at g × t
      // with no stepping error.
      EXPECT_NEAR(objects[i]->getComponent<Rigidbody>()->velocity().y, -g * t, 0.05f);
    } else {
      EXPECT_NEAR(drop, 0.f, 1e-4f);
    }
  }
  // One step per frame; otherwise the one second assumed above would be wrong.
  EXPECT_EQ(physics().stepCount(), 50u);
}

TEST_F(BodyTest, ForceModesChangeVelocityByTheirRule) {
  struct Case {
    ForceMode mode;
    float applied;
    float expectedDv;  // on a 1000 kg body, over one step of 0.02 s
  };
  // Impulse and Force divide by the mass, the other two do not. Impulse and VelocityChange act at
  // once, while Force and Acceleration act over the step: 500 / 1000 × 0.02 = 0.01 m/s and 2 ×
  // 0.02 = 0.04 m/s.
  const Case cases[] = {
      {ForceMode::Impulse, 500.f, 0.5f},
      {ForceMode::VelocityChange, 0.5f, 0.5f},
      {ForceMode::Force, 500.f, 500.f / 1000.f * kStep},
      {ForceMode::Acceleration, 2.f, 2.f * kStep},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.mode));
    GameObject* o = ball("body", {0.f, 0.f, 0.f}, 0.5f, 1000.f, false);
    auto* rb = o->getComponent<Rigidbody>();
    frames(1);  // built and at rest
    rb->addForce(Vector3::up() * c.applied, c.mode);
    frames(1);
    EXPECT_NEAR(rb->velocity().y, c.expectedDv, 1e-5f);
    // Every case starts at the origin, so the old body must go first or the two would overlap and
    // push each other apart.
    world.destroy(o);
    frames(1);
  }
}

TEST_F(BodyTest, ImpulseBeforeTheFirstStepIsKept) {
  GameObject* o = ball("fresh", {}, 0.5f, 1000.f, false);
  auto* rb = o->getComponent<Rigidbody>();
  rb->addForce({0.f, 500.f, 0.f}, ForceMode::Impulse);
  // The impulse shows in the velocity before any step has run, and the step that follows must
  // neither lose it nor apply it twice.
  EXPECT_NEAR(rb->velocity().y, 0.5f, 1e-6f);
  frames(1);
  EXPECT_NEAR(rb->velocity().y, 0.5f, 1e-5f);
  EXPECT_NEAR(o->transform().position().y, 0.5f * kStep, 1e-5f);
}

TEST_F(BodyTest, DragSlowsAndTeleportKeepsVelocity) {
  GameObject* o = ball("slow", {}, 0.5f, 1.f, false);
  auto* rb = o->getComponent<Rigidbody>();
  rb->setVelocity({10.f, 0.f, 0.f});
  rb->setDrag(5.f);
  frames(1);
  // One step of drag scales the velocity by 1 - 5 × 0.02 = 0.9, from 10 to 9 m/s.
  EXPECT_NEAR(rb->velocity().x, 10.f * (1.f - 5.f * kStep), 1e-4f);
  rb->setDrag(0.f);
  // Setting the transform moves the body without touching its velocity, so the 9 m/s left by the
  // drag step must survive. Height is compared because x still advances during the step.
  o->transform().setPosition({0.f, 50.f, 0.f});
  frames(1);
  EXPECT_NEAR(o->transform().position().y, 50.f, 1e-4f);
  EXPECT_NEAR(rb->velocity().x, 9.f, 1e-4f);
}

TEST_F(BodyTest, ChildCollidersFormOneBodyAndSetItsCentreOfMass) {
  GameObject* root = world.createObject("car");
  auto* rb = root->addComponent<Rigidbody>();
  rb->setMass(100.f);
  for (float x : {-1.f, 3.f}) {
    GameObject* part = world.createObject("part", &root->transform());
    part->transform().setLocalPosition({x, 0.f, 0.f});
    part->addComponent<BoxCollider>();
  }
  frames(1);
  // Two equal boxes at -1 and 3: the centre of mass sits between them.
  EXPECT_NEAR(rb->centerOfMass().x, 1.f, 1e-5f);
  ASSERT_NE(rb->bulletBody(), nullptr);
  // The parts have no body of their own: both report the root's Rigidbody and share its Bullet
  // object.
  EXPECT_EQ(root->transform().child(0).gameObject().getComponent<BoxCollider>()->attachedRigidbody(), rb);
  EXPECT_EQ(root->transform().child(1).gameObject().getComponent<BoxCollider>()->bulletObject(),
            static_cast<btCollisionObject*>(rb->bulletBody()));
}

// ---------------------------------------------------------------- triggers

class TriggerTest : public PhysicsFixture {
 protected:
  void SetUp() override {
    PhysicsFixture::SetUp();
    // The volume reaches from x = -1 to 1. With the shell's radius of 0.5, contact lasts while the
    // mover is between -1.5 and 1.5.
    volume = staticBox("Volume", {0.f, 0.f, 0.f}, {2.f, 2.f, 2.f}, true);
    volumeLog = volume->addComponent<ContactLog>();
    // A body crossing the volume along x at 5 m/s, its collider on a child object.
    mover = world.createObject("Mover");
    mover->transform().setPosition({-3.f, 0.f, 0.f});
    auto* rb = mover->addComponent<Rigidbody>();
    rb->setUseGravity(false);
    rb->setVelocity({5.f, 0.f, 0.f});
    GameObject* shell = world.createObject("Shell", &mover->transform());
    // With the collider on the child, the volume's log names "Shell", while the callbacks reach
    // both the shell and the mover that carries the body.
    shell->addComponent<SphereCollider>()->radius = 0.5f;
    moverLog = mover->addComponent<ContactLog>();
    shellLog = shell->addComponent<ContactLog>();
  }
  // Steps until the mover is inside the volume, and stops it there.
  void enter() {
    // The limit of 100 steps ends the loop if the trigger never fires, and the assertion below
    // then reports it.
    for (int i = 0; i < 100 && volumeLog->count("tenter:Shell") == 0; ++i) frames(1);
    ASSERT_EQ(volumeLog->count("tenter:Shell"), 1);
    // Four more steps at 0.1 m each carry the shell clear of the volume's edge before it is
    // stopped.
    frames(4);
    mover->getComponent<Rigidbody>()->setVelocity({});
    frames(2);
    ASSERT_EQ(volumeLog->count("texit:Shell"), 0);
  }

  GameObject* volume = nullptr;
  GameObject* mover = nullptr;
  ContactLog* volumeLog = nullptr;
  ContactLog* moverLog = nullptr;
  ContactLog* shellLog = nullptr;
};

TEST_F(TriggerTest, EnterStayExitOnceEachToBothSidesAndTheBody) {
  frames(100);  // 10 m at 5 m/s: through and out
  for (const auto* log : {moverLog, shellLog}) {
    EXPECT_EQ(log->count("tenter:Volume"), 1);
    EXPECT_EQ(log->count("texit:Volume"), 1);
    // Crossing 3 m of contact at 0.1 m a step takes about 30 steps, so five stays is a loose lower
    // bound.
    EXPECT_GT(log->count("tstay:Volume"), 5);
  }
  EXPECT_EQ(volumeLog->count("tenter:Shell"), 1);
  EXPECT_EQ(volumeLog->count("texit:Shell"), 1);
  // Order: enter, stays, exit.
  EXPECT_EQ(volumeLog->events.front(), "tenter:Shell");
  EXPECT_EQ(volumeLog->events.back(), "texit:Shell");
  EXPECT_EQ(volumeLog->count("center:Shell"), 0);  // a trigger never collides
}

TEST_F(TriggerTest, ExitWhenTheObjectInsideIsDeactivated) {
  enter();
  mover->setActive(false);
  frames(5);
  // The body never moved out; switching it off is what ends the overlap, and the volume hears of
  // it once.
  EXPECT_EQ(volumeLog->count("texit:Shell"), 1);
  EXPECT_EQ(moverLog->count("texit:Volume"), 0);  // inactive: told nothing
  mover->setActive(true);
  frames(2);
  // Coming back to life inside the volume counts as a new entry, with no second exit.
  EXPECT_EQ(volumeLog->count("tenter:Shell"), 2);
  EXPECT_EQ(volumeLog->count("texit:Shell"), 1);
}

TEST_F(TriggerTest, ExitWhenTheObjectInsideIsDestroyed) {
  enter();
  world.destroy(mover);
  world.frame(0.001f);  // no physics step: the exit comes with the destroy
  EXPECT_EQ(volumeLog->count("texit:Shell"), 1);
  frames(5);
  // Later steps must not report the same exit again.
  EXPECT_EQ(volumeLog->count("texit:Shell"), 1);
}

TEST_F(TriggerTest, ExitWhenTheVolumeIsDeactivatedAndOnlyWhileArmed) {
  enter();
  volume->setActive(false);
  frames(3);
  // The reverse of the case above: the side still active is told, on the body and on the
  // collider's object, and the deactivated volume hears nothing.
  EXPECT_EQ(moverLog->count("texit:Volume"), 1);
  EXPECT_EQ(shellLog->count("texit:Volume"), 1);
  EXPECT_EQ(volumeLog->count("texit:Shell"), 0);
}

TEST_F(TriggerTest, StaticGeometryDoesNotTripStaticTriggers) {
  // The wall lies inside the volume, yet nothing fires because neither side has a Rigidbody.
  GameObject* wall = staticBox("Wall", {0.5f, 0.f, 0.f}, {1.f, 1.f, 1.f});
  frames(3);
  EXPECT_EQ(volumeLog->count("tenter:Wall"), 0);
  // Moving it by its transform keeps it static geometry.
  wall->transform().setPosition({0.f, 0.f, 0.f});
  frames(3);
  EXPECT_EQ(volumeLog->count("tenter:Wall"), 0);
}

// ---------------------------------------------------------------- collisions

class CollisionTest : public PhysicsFixture {};

TEST_F(CollisionTest, EnterCarriesImpactVelocityAndContactsOnBothSides) {
  GameObject* ground = staticBox("Ground", {0.f, -0.5f, 0.f}, {20.f, 1.f, 20.f});
  auto* groundLog = ground->addComponent<ContactLog>();
  GameObject* crate = world.createObject("Crate");
  crate->transform().setPosition({0.f, 5.5f, 0.f});
  crate->addComponent<BoxCollider>();
  crate->addComponent<Rigidbody>()->setMass(10.f);
  auto* crateLog = crate->addComponent<ContactLog>();
  // A 5 m fall takes √(2 × 5 / 9.81) ≈ 1.01 s, about 50 steps, which leaves some 100 for the stays
  // counted below.
  frames(150);  // falls 5 m, lands, rests

  ASSERT_EQ(crateLog->count("center:Ground"), 1);
  EXPECT_EQ(crateLog->count("cexit:Ground"), 0);
  EXPECT_GT(crateLog->count("cstay:Ground"), 50);
  const Collision& hit = crateLog->collisions.front();
  // √(2gh) ≈ 9.9 m/s. The callback must carry the speed from before the contact was resolved, not
  // the near-zero speed after it.
  const float impact = std::sqrt(2.f * 9.81f * 5.f);
  EXPECT_NEAR(hit.relativeVelocity.magnitude(), impact, 0.4f);
  // Relative velocity is the other side's minus the receiver's own, so a falling crate sees the
  // ground rise.
  EXPECT_GT(hit.relativeVelocity.y, 0.f);  // the ground comes up at the crate
  EXPECT_EQ(hit.collider, ground->getComponent<BoxCollider>());
  EXPECT_EQ(hit.rigidbody, nullptr);
  ASSERT_GE(hit.contactCount(), 1);
  for (const ContactPoint& c : hit.contacts) {
    EXPECT_NEAR(c.normal.y, 1.f, 1e-3f);  // from the ground towards the crate
    EXPECT_NEAR(c.point.y, 0.f, 0.1f);
    EXPECT_EQ(c.thisCollider, crate->getComponent<BoxCollider>());
    EXPECT_EQ(c.otherCollider, ground->getComponent<BoxCollider>());
  }
  EXPECT_GT(hit.impulse.y, 0.f);

  // The ground gets the same contact from its own side: the other body is now the crate, and
  // velocity and normal change sign.
  ASSERT_EQ(groundLog->count("center:Crate"), 1);
  const Collision& seen = groundLog->collisions.front();
  EXPECT_EQ(seen.rigidbody, crate->getComponent<Rigidbody>());
  EXPECT_LT(seen.relativeVelocity.y, 0.f);
  EXPECT_NEAR(seen.contacts.front().normal.y, -1.f, 1e-3f);
  // Resting on the ground, not sunk into it.
  EXPECT_NEAR(crate->transform().position().y, 0.5f, 0.02f);
}

TEST_F(CollisionTest, LayerMatrixLetsLayersPassThrough) {
  physics().ignoreLayerCollision(8, 9);
  GameObject* ground = staticBox("Ground", {0.f, -0.5f, 0.f}, {20.f, 1.f, 20.f});
  ground->setLayer(8);
  GameObject* b = ball("Ghost", {0.f, 1.f, 0.f}, 0.5f, 1.f);
  b->setLayer(9);
  auto* log = b->addComponent<ContactLog>();
  frames(50);
  // Free fall for one second from y = 1 ends near -3.9, below the ground slab's underside at -1.
  EXPECT_LT(b->transform().position().y, -2.f);
  EXPECT_EQ(log->count("center:Ground"), 0);
  // Set as (8, 9) and read as (9, 8): the order of the layers does not matter. Layer 9 still
  // collides with itself.
  EXPECT_FALSE(physics().layersCollide(9, 8));
  EXPECT_TRUE(physics().layersCollide(9, 9));
}

}  // namespace
}  // namespace qz::testing
