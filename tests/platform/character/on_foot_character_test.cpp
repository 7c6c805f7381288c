/*
 * Drives a walking character through a simulated physics world and checks where it ends up, what
 * it reports and what its animator is told. The fixture builds a floor and one character with a
 * capsule; the tests feed it movement directly or through the input service, let time pass with
 * run() or frames(), and then compare positions and speeds. Later tests add walls, a ledge, a
 * trigger volume or an orbiting camera to the same setup. Expected values come mostly from the
 * components' own fields, so tuning a speed or a radius does not by itself invalidate them.
 */
#include "platform/character/on_foot_character.h"

#include <gtest/gtest.h>

#include "platform/anim/animation_system.h"
#include "platform/anim/animator.h"
#include "platform/character/on_foot_camera.h"
#include "platform/engine/world.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics_world.h"
#include "platform/services/input.h"
#include "platform/services/log.h"
#include "support/test_world.h"

namespace qz {
namespace {

// Counts what a trigger volume reports about the character's capsule.
class TriggerProbe : public Component {
 public:
  int enters = 0, exits = 0;
  // The collider of the latest enter; an exit leaves it in place, so it can still be checked after
  // the character has passed through.
  Collider* last = nullptr;
  void onTriggerEnter(Collider& other) override {
    ++enters;
    last = &other;
  }
  void onTriggerExit(Collider&) override { ++exits; }
};

// A world with a 40 m square floor whose top is at y = 0 and a character standing at the origin.
class OnFootCharacterTest : public test::TestWorld {
 protected:
  OnFootCharacterTest() : TestWorld({.physics = true}) {}

  void SetUp() override {
    ground(40.f);
    walker = world.createObject("Walker");
    // Kept inactive while the parts are added, so that the character is first enabled with its
    // capsule sized, input switched off and the animator present.
    walker->setActive(false);
    capsule = walker->addComponent<CapsuleCollider>();
    capsule->radius = 0.3f;
    capsule->height = 1.8f;
    // Half the height of 1.8 m puts the capsule's lowest point at the object's origin, so
    // position().y is the height of the feet.
    capsule->center = {0, 0.9f, 0};
    character = walker->addComponent<OnFootCharacter>();
    character->useInput = false;
    animator = walker->addComponent<Animator>();
    walker->setActive(true);
  }

  // The position is the box's centre: a size of 1 along z at z = 3.5 has its near face at z = 3.
  GameObject* box(const char* name, Vector3 position, Vector3 size) {
    GameObject* o = world.createObject(name);
    o->transform().setPosition(position);
    o->addComponent<BoxCollider>()->size = size;
    return o;
  }
  Vector3 position() const { return walker->transform().position(); }

  // Added while the fixture is constructed, and so before SetUp creates the animator.
  AnimationSystem& animation = addSystem<AnimationSystem>();
  GameObject* walker = nullptr;
  CapsuleCollider* capsule = nullptr;
  OnFootCharacter* character = nullptr;
  Animator* animator = nullptr;
};

TEST_F(OnFootCharacterTest, StandsOnTheGroundAndLandsWhenDropped) {
  run(1.f);
  EXPECT_TRUE(character->inPhysicsWorld());
  EXPECT_TRUE(character->isGrounded());
  EXPECT_NEAR(position().y, 0.f, 0.05f);
  EXPECT_LT(character->velocity().magnitude(), 0.05f);

  walker->transform().setPosition({2, 3, 0});  // placed in the air: it falls and lands there
  frames(1);
  EXPECT_FALSE(character->isGrounded());
  EXPECT_LT(character->velocity().y, 0.f);
  // A fall from 3 m takes about 0.78 s (the root of 2 * 3 / 9.81), so 1.5 s also leaves time to
  // settle.
  run(1.5f);
  EXPECT_TRUE(character->isGrounded());
  EXPECT_NEAR(position().y, 0.f, 0.05f);
  EXPECT_NEAR(position().x, 2.f, 1e-3f);
  EXPECT_TRUE(animator->getBool("Grounded"));
}

TEST_F(OnFootCharacterTest, WalksAtWalkSpeedAndRunsFaster) {
  struct Case {
    bool run;
    float speed;
  };
  for (const Case c : {Case{false, character->walkSpeed}, Case{true, character->runSpeed}}) {
    // Starting at z = -15 leaves 35 m of floor ahead for the 2.5 s of travel in each case.
    walker->transform().setPosition({0, 0, -15});
    character->setMoveInput(0, 0);
    // Half a second without input lets the speed of the case before die away. The half second
    // after the new input is for getting up to speed and is not measured either.
    run(0.5f);
    character->setRun(c.run);
    character->setMoveInput(0, 1);
    run(0.5f);
    const Vector3 from = position();
    run(2.f);
    const Vector3 moved = position() - from;
    // The tolerance is a twentieth of a second's travel, which is 2.5 % of the distance covered in
    // two seconds.
    EXPECT_NEAR(moved.z, 2.f * c.speed, 0.05f * c.speed) << (c.run ? "run" : "walk");
    EXPECT_NEAR(moved.x, 0.f, 1e-3f);
    EXPECT_NEAR(moved.y, 0.f, 0.02f);
    EXPECT_NEAR(character->horizontalSpeed(), c.speed, 0.05f * c.speed);
    EXPECT_NEAR(animator->getFloat("Speed"), c.speed, 0.05f * c.speed);
  }
}

TEST_F(OnFootCharacterTest, TurnsTowardsInputSeenFromTheCamera) {
  GameObject* cam = world.createObject("WalkerCamera");
  character->camera = cam;
  struct Case {
    float cameraYaw;
    Vector2 input;
    Vector3 expected;  // world direction of travel and facing
  };
  // Input x goes along the camera's right and y along its heading. At yaw 90 the right side is -z,
  // so input {-1, 0} leads to +z; at yaw 180 both axes are reversed, which turns the diagonal into
  // {-0.7071, 0, -0.7071}.
  const Case cases[] = {
      {0.f, {1, 0}, {1, 0, 0}},
      {0.f, {0, -1}, {0, 0, -1}},
      {90.f, {0, 1}, {1, 0, 0}},    // camera looking along +x: "up" goes there
      {90.f, {-1, 0}, {0, 0, 1}},
      {180.f, {0.7071f, 0.7071f}, {-0.7071f, 0, -0.7071f}},
  };
  for (const Case& c : cases) {
    // Only the yaw may steer: if the pitch entered the direction, the character would be sent into
    // the floor or tilted.
    cam->transform().setRotation(Quaternion::euler(20.f, c.cameraYaw, 0.f));  // pitched down a little
    walker->transform().setPositionAndRotation({0, 0, 0}, Quaternion::identity());
    character->setMoveInput(c.input);
    const Vector3 from = position();
    run(1.f);
    const Vector3 travel = (position() - from).normalized();
    // A dot product above 0.999 means within about 2.6 degrees. Travel is measured from the first
    // frame, so the turn itself must hardly bend the path.
    EXPECT_GT(Vector3::dot(travel, c.expected), 0.999f) << "yaw " << c.cameraYaw << " " << toString(travel);
    EXPECT_GT(Vector3::dot(walker->transform().forward(), c.expected), 0.999f)
        << toString(walker->transform().forward());
    EXPECT_NEAR(walker->transform().up().y, 1.f, 1e-4f);  // stays upright
  }
}

TEST_F(OnFootCharacterTest, StopsAtAWall) {
  box("Wall", {0, 1.5f, 3.5f}, {10, 3, 1});  // its face at z = 3
  character->setMoveInput(0, 1);
  run(3.f);
  const float z = position().z;
  // With a radius of 0.3 the centre should rest near z = 2.7; anything from 2.6 to 2.72 is
  // accepted.
  EXPECT_LT(z, 3.f - capsule->radius + 0.02f);
  EXPECT_GT(z, 3.f - capsule->radius - 0.1f);
  EXPECT_LT(character->horizontalSpeed(), 0.1f);
  run(1.f);
  // Another second of pushing must neither creep into the wall nor bounce back from it.
  EXPECT_NEAR(position().z, z, 1e-3f);

  // Pushed into it at an angle, it slides along the face instead of sticking.
  character->setMoveInput(0.7071f, 0.7071f);
  const float x = position().x;
  run(1.f);
  EXPECT_GT(position().x - x, 0.5f);
  EXPECT_LT(position().z, 3.f - capsule->radius + 0.02f);
}

TEST_F(OnFootCharacterTest, FallsOffAnEdge) {
  // The floor has to go, or it would catch the character beyond the ledge. Destruction waits for
  // the end of the frame, but the ledge's top is at y = 0 as well, so the character stands at the
  // same height throughout.
  world.destroy(world.find("Ground"));
  box("Ledge", {0, -0.5f, 0}, {4, 1, 4});  // ends at z = 2
  run(0.5f);
  ASSERT_TRUE(character->isGrounded());
  character->setMoveInput(0, 1);
  run(2.f);
  EXPECT_GT(position().z, 2.f);
  EXPECT_LT(position().y, -2.f);
  EXPECT_FALSE(character->isGrounded());
  EXPECT_LT(character->velocity().y, -5.f);
  EXPECT_FALSE(animator->getBool("Grounded"));
}

TEST_F(OnFootCharacterTest, JumpsOnlyFromTheGround) {
  run(0.5f);
  character->jump();
  float top = 0.f;
  for (int i = 0; i < 25; ++i) {
    frames(1);
    // Keeping the highest position spares the test from knowing which frame holds the top, reached
    // 5 / 9.81 = 0.51 s after take-off.
    top = Mathf::max(top, position().y);
    if (i == 0) {
      EXPECT_TRUE(animator->getBool("Jump"));  // the take-off trigger
    }
  }
  // v² / 2g with 5 m/s and 9.81 m/s²: about 1.27 m.
  EXPECT_NEAR(top, 1.27f, 0.15f);
  // One second is enough to land from the top. Had this jump been taken, leaving 1.27 m at 5 m/s
  // would mean about 1.23 s in the air, and the ground check below would fail.
  character->jump();  // in the air: ignored
  run(1.f);
  EXPECT_TRUE(character->isGrounded());
  EXPECT_NEAR(position().y, 0.f, 0.05f);
  run(1.f);
  EXPECT_NEAR(position().y, 0.f, 0.05f);
}

TEST_F(OnFootCharacterTest, ReadsTheInputService) {
  run(0.5f);
  character->useInput = true;
  Input::setAxis("Vertical", 1.f);
  Input::setKey("left shift", true);
  run(1.f);
  EXPECT_TRUE(character->running());
  EXPECT_NEAR(character->horizontalSpeed(), character->runSpeed, 0.05f * character->runSpeed);
  Input::setKey("left shift", false);
  Input::setAxis("Vertical", 0.f);
  run(0.2f);
  EXPECT_LT(character->horizontalSpeed(), 0.05f);
  // Space is down for a single frame. After 0.2 s more the height should be about 5 * 0.2 - 9.81 *
  // 0.04 / 2 = 0.8 m, well over the limit.
  Input::setKey("space", true);
  frames(1);
  Input::setKey("space", false);
  run(0.2f);
  EXPECT_GT(position().y, 0.5f);
}

TEST_F(OnFootCharacterTest, LeavesThePhysicsWorldWhileInactiveAndComesBackWhereItWasPlaced) {
  run(0.5f);
  RaycastHit hit;
  // The ray runs along x at a height of 1 m, through the middle of the capsule. The same ray must
  // find nothing once the character is inactive.
  ASSERT_TRUE(physics().raycast({-3, 1, 0}, Vector3::right(), 10.f, &hit, Physics::kAllLayers,
                              QueryTriggerInteraction::Ignore));
  EXPECT_EQ(hit.collider, capsule);  // the controller's capsule is the character's collider

  walker->setActive(false);  // getting into a car
  EXPECT_FALSE(character->inPhysicsWorld());
  run(0.2f);
  EXPECT_FALSE(physics().raycast({-3, 1, 0}, Vector3::right(), 10.f, &hit, Physics::kAllLayers,
                               QueryTriggerInteraction::Ignore));

  // Moved while out of the physics world: on activation the capsule has to take up this place, not
  // the one it left.
  walker->transform().setPositionAndRotation({6, 0, 6}, Quaternion::euler(0, 90, 0));  // out of the car
  walker->setActive(true);
  run(0.5f);
  EXPECT_TRUE(character->inPhysicsWorld());
  EXPECT_TRUE(Vector3::approxEqual(position(), {6, 0, 6}, 0.05f));
  EXPECT_NEAR(walker->transform().eulerAngles().y, 90.f, 1e-3f);
  EXPECT_TRUE(physics().raycast({3, 1, 6}, Vector3::right(), 10.f, &hit, Physics::kAllLayers,
                              QueryTriggerInteraction::Ignore));
  EXPECT_EQ(hit.collider, capsule);
}

TEST_F(OnFootCharacterTest, TriggerVolumesSeeTheCapsule) {
  GameObject* volume = box("Roof", {0, 1, 4}, {4, 2, 2});
  volume->getComponent<BoxCollider>()->isTrigger = true;
  auto* probe = volume->addComponent<TriggerProbe>();
  character->setMoveInput(0, 1);
  run(3.f);  // walks through it: from z 3 to 5
  // Exactly one of each: walking on inside the volume must not report the capsule again.
  EXPECT_EQ(probe->enters, 1);
  EXPECT_EQ(probe->exits, 1);
  EXPECT_EQ(probe->last, capsule);
}

TEST_F(OnFootCharacterTest, CameraFollowsOrbitsAndKeepsClearOfWalls) {
  GameObject* camObject = world.createObject("WalkerCamera");
  // Inactive until its target is set and the character has turned, so the camera starts out behind
  // the final heading.
  camObject->setActive(false);
  auto* cam = camObject->addComponent<OnFootCamera>();
  cam->target = walker;
  cam->useInput = false;
  walker->transform().setRotation(Quaternion::euler(0, 90, 0));
  camObject->setActive(true);
  run(0.2f);
  // Behind the character (it faces +x), looking at the pivot from `distance` away.
  const Vector3 pivot = position() + Vector3{0, cam->pivotHeight, 0};
  const Vector3 camPos = camObject->transform().position();
  EXPECT_NEAR(Vector3::distance(camPos, pivot), cam->distance, 1e-3f);
  EXPECT_LT(camPos.x, pivot.x - 3.f);
  EXPECT_GT(Vector3::dot(camObject->transform().forward(), (pivot - camPos).normalized()), 0.9999f);

  cam->useInput = true;
  Input::setAxis("Mouse X", 1.f);
  run(0.5f);
  Input::setAxis("Mouse X", 0.f);
  // The yaw starts from the character's 90 degrees, and a full axis adds orbitSpeed degrees per
  // second, hence half of it here.
  EXPECT_NEAR(cam->yaw(), 90.f + 0.5f * cam->orbitSpeed, 0.5f);
  Input::setAxis("Mouse Y", 1.f);
  run(2.f);
  Input::setAxis("Mouse Y", 0.f);
  // Two seconds of upward mouse movement run into the lower pitch limit. The value is clamped
  // there, which allows the exact comparison.
  EXPECT_FLOAT_EQ(cam->pitch(), cam->minPitch);

  // A wall between the pivot and the camera brings it in.
  cam->useInput = false;
  // Undoes the orbiting above, so that the camera is again on the -x side, where the wall is
  // placed.
  cam->snapBehindTarget();
  box("Wall", {position().x - 2.f, 1.5f, 0}, {0.4f, 3, 10});
  run(0.1f);
  const float d = Vector3::distance(camObject->transform().position(), cam->pivot());
  // The wall is 0.4 m thick and centred 2 m away, so its near face is 1.8 m from the pivot and the
  // camera must stay in front of it.
  EXPECT_LT(d, 2.f - 0.2f);
  EXPECT_GT(d, 1.f);

  // And the character walks the way the camera looks.
  character->camera = camObject;
  character->setMoveInput(0, 1);
  const Vector3 from = position();
  run(0.5f);
  EXPECT_GT(position().x - from.x, 0.8f);
}

}  // namespace
}  // namespace qz
