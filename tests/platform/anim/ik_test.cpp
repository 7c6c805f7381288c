/*
 * Exercises limb placement at two levels: the solver alone on plain points, then the animator's IK
 * pass on a small arm rig. The solver takes a three-joint chain, a target and a hint and returns
 * new joint positions along with the turns that produce them. In the pass, components on the
 * animator's object receive onAnimatorIK and set goals, hints and weights, and the bones are then
 * moved to match. Goals last for one pass, so a component has to set them again each frame.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/anim/animation_system.h"
#include "platform/anim/animator.h"
#include "platform/anim/two_bone_ik.h"
#include "platform/engine/world.h"
#include "platform/services/log.h"
#include "support/test_world.h"

namespace qz {
namespace {

// Which side of the line root -> end the middle joint lies on, as a unit direction.
Vector3 bendOf(const Vector3& root, const Vector3& mid, const Vector3& end) {
  // Removing the part of the bone that runs along root to end leaves just its sideways offset. The
  // length is dropped, so results compare by direction only.
  return Vector3::projectOnPlane(mid - root, (end - root).normalized()).normalized();
}

TEST(TwoBoneIK, ReachesTargetsInReachAndBendsTowardsTheHint) {
  // Upper arm about 0.3 m, forearm 0.25 m, held out nearly straight.
  const TwoBoneChain arm{{0, 1.5f, 0}, {0.3f, 1.5f, 0.01f}, {0.55f, 1.5f, 0}};
  struct Case {
    Vector3 target, hint;
    Vector3 expectedBend;  // the side the elbow must end on
  };
  // The first two rows differ only in the hint, which shows that the hint alone decides the side.
  // All four targets are within the arm's reach of about 0.55 m; the last is only about 0.17 m
  // from the root.
  const Case cases[] = {
      {{0.2f, 1.2f, 0.3f}, {0, 0.5f, 0}, {0, -1, 0}},
      {{0.2f, 1.2f, 0.3f}, {0, 2.5f, 0}, {0, 1, 0}},
      {{0.4f, 1.5f, 0.1f}, {0.2f, 1.5f, -1.f}, {0, 0, -1}},
      {{0.1f, 1.6f, 0.1f}, {1.f, 1.6f, 0.f}, {1, 0, 0}},  // folded nearly shut
  };
  // The solver may turn the bones but not stretch them, so both lengths are taken from the
  // original chain and compared with the solved one.
  const float upperLength = Vector3::distance(arm.root, arm.mid);
  const float lowerLength = Vector3::distance(arm.mid, arm.end);
  for (const Case& c : cases) {
    const TwoBonePose p = solveTwoBone(arm, c.target, c.hint, 1.f);
    EXPECT_TRUE(p.reached);
    EXPECT_LT(Vector3::distance(p.end, c.target), 1e-4f) << toString(c.target);
    EXPECT_NEAR(Vector3::distance(arm.root, p.mid), upperLength, 1e-4f);
    EXPECT_NEAR(Vector3::distance(p.mid, p.end), lowerLength, 1e-4f);
    // The middle joint can only bend at right angles to the line from root to target, so the rough
    // direction in the table is first flattened onto that plane. A dot product above 0.99 then
    // allows about 8 degrees of error.
    const Vector3 side = Vector3::projectOnPlane(c.expectedBend, (c.target - arm.root).normalized()).normalized();
    EXPECT_GT(Vector3::dot(bendOf(arm.root, p.mid, p.end), side), 0.99f) << toString(c.hint);
    // The turns carry the old bones onto the new ones.
    EXPECT_TRUE(Vector3::approxEqual(arm.root + p.upperTurn * (arm.mid - arm.root), p.mid, 1e-4f));
    // lowerTurn applies to the old forearm direction as it was, not on top of upperTurn. Combining
    // the two here would turn the forearm twice.
    EXPECT_TRUE(Vector3::approxEqual(p.mid + p.lowerTurn * (arm.end - arm.mid), p.end, 1e-4f));
  }
}

TEST(TwoBoneIK, OutOfReachStretchesTowardsTheTarget) {
  const TwoBoneChain leg{{0, 1, 0}, {0, 0.55f, 0.05f}, {0, 0.1f, 0}};
  // The target is about 3.16 m from the root and the leg is only about 0.91 m long. The end must
  // then lie a full leg length away, in the direction of the target.
  const Vector3 target{0, -2.f, 1.f};
  const TwoBonePose p = solveTwoBone(leg, target, {0, 0.5f, 1}, 0.f);
  EXPECT_FALSE(p.reached);
  const float legLength = Vector3::distance(leg.root, leg.mid) + Vector3::distance(leg.mid, leg.end);
  EXPECT_NEAR(Vector3::distance(leg.root, p.end), legLength, 1e-3f);
  EXPECT_GT(Vector3::dot((p.end - leg.root).normalized(), (target - leg.root).normalized()), 0.9999f);
}

// Pulls the left hand to `goal` with the elbow towards `hint`; counts its IK callbacks.
class HandReach : public Component {
 public:
  Vector3 goal{}, hint{};
  Quaternion grip = Quaternion::identity();
  // By default the position is followed fully and the hand's rotation is left alone; a test
  // changes these fields between frames.
  float weight = 1.f, rotationWeight = 0.f;
  int calls = 0;
  int lastLayer = -1;
  // Everything is set again on each call because weights fall back to zero after a pass. Disabling
  // this component is therefore enough to release the hand.
  void onAnimatorIK(int layer) override {
    ++calls;
    lastLayer = layer;
    auto* anim = getComponent<Animator>();
    anim->setIKPosition(AvatarIKGoal::LeftHand, goal);
    anim->setIKPositionWeight(AvatarIKGoal::LeftHand, weight);
    anim->setIKRotation(AvatarIKGoal::LeftHand, grip);
    anim->setIKRotationWeight(AvatarIKGoal::LeftHand, rotationWeight);
    anim->setIKHintPosition(AvatarIKHint::LeftElbow, hint);
    anim->setIKHintPositionWeight(AvatarIKHint::LeftElbow, 1.f);
  }
};

// Sets no goals, so it can sit on any object and only show whether the pass reached it.
class IKCounter : public Component {
 public:
  int calls = 0;
  void onAnimatorIK(int) override { ++calls; }
};

class AnimatorIKTest : public test::TestWorld {
 protected:
  void SetUp() override {
    driver = world.createObject("Driver");
    driver->transform().setPosition({0, 1, 0});
    // The animator is added before any bone exists, so the rig has to be found by a later search
    // through the children.
    animator = driver->addComponent<Animator>();
    // A rig as models bring it: a chain of bones under an unrelated spine object.
    GameObject* spine = world.createObject("Spine", &driver->transform());
    spine->transform().setLocalPosition({0, 0.5f, 0});
    upper = &world.createObject("LeftUpperArm", &spine->transform())->transform();
    // The arm lies straight along -x with no rotation on any joint, 0.3 m and then 0.25 m long, so
    // its rest pose is easy to state in the tests.
    upper->setLocalPosition({-0.2f, 0, 0});
    lower = &world.createObject("LeftLowerArm", upper)->transform();
    lower->setLocalPosition({-0.3f, 0, 0});
    hand = &world.createObject("LeftHand", lower)->transform();
    hand->setLocalPosition({-0.25f, 0, 0});
    reach = driver->addComponent<HandReach>();
  }
  AnimationSystem& animation = addSystem<AnimationSystem>();
  GameObject* driver = nullptr;
  Animator* animator = nullptr;
  Transform *upper = nullptr, *lower = nullptr, *hand = nullptr;
  HandReach* reach = nullptr;
};

TEST_F(AnimatorIKTest, HandReachesTheGoalWithTheElbowTowardsTheHint) {
  ASSERT_EQ(animator->getBoneTransform(HumanBodyBones::LeftHand), hand);
  // A bone the rig lacks gives null, which callers must check for.
  EXPECT_EQ(animator->getBoneTransform(HumanBodyBones::RightHand), nullptr);
  const Vector3 shoulder = upper->position();
  // The goal is about 0.44 m from the shoulder, within the 0.55 m the arm can reach, so the hand
  // must arrive exactly.
  reach->goal = shoulder + Vector3{-0.25f, -0.2f, 0.3f};
  reach->hint = shoulder + Vector3{0, -1.f, 0};
  reach->grip = Quaternion::euler(0, 90, 30);
  reach->rotationWeight = 1.f;
  world.frame(0.02f);

  EXPECT_EQ(reach->lastLayer, 0);
  EXPECT_LT(Vector3::distance(hand->position(), reach->goal), 1e-3f);
  // The shoulder is the fixed end of the chain: only rotations may change, never the place of the
  // upper arm.
  EXPECT_TRUE(Vector3::approxEqual(upper->position(), shoulder, 1e-5f));
  EXPECT_NEAR(Vector3::distance(upper->position(), lower->position()), 0.3f, 1e-4f);
  EXPECT_LT(lower->position().y, (shoulder.y + reach->goal.y) / 2.f);  // elbow dropped towards the hint
  EXPECT_TRUE(Quaternion::approxEqual(hand->rotation(), reach->grip, 1e-4f));

  // The pose is solved from the rig's own pose each frame, not piled on the last result.
  const Vector3 elbowBefore = lower->position();
  // With the same goal, a second frame must give the same elbow. Starting from the last result
  // would let the pose drift.
  world.frame(0.02f);
  EXPECT_TRUE(Vector3::approxEqual(lower->position(), elbowBefore, 1e-4f));

  // The other hint flips the elbow; half weight leaves the hand half-way.
  reach->hint = shoulder + Vector3{0, 1.f, 0};
  world.frame(0.02f);
  EXPECT_GT(lower->position().y, (shoulder.y + reach->goal.y) / 2.f);
  // At rest the hand is 0.3 + 0.25 = 0.55 m out from the shoulder along -x.
  const Vector3 rest = shoulder + Vector3{-0.55f, 0, 0};
  reach->weight = 0.5f;
  reach->rotationWeight = 0.f;
  world.frame(0.02f);
  // Position weight blends the target between the rest position and the goal, so 0.5 aims at their
  // midpoint.
  EXPECT_LT(Vector3::distance(hand->position(), (rest + reach->goal) / 2.f), 1e-3f);

  // Nobody setting goals: the rig goes back to its own pose.
  reach->setEnabled(false);
  world.frame(0.02f);
  EXPECT_TRUE(Vector3::approxEqual(hand->position(), rest, 1e-4f));
  // The hand's position alone could be right with the arm twisted, so the upper arm's own rotation
  // is checked too.
  EXPECT_TRUE(Quaternion::approxEqual(upper->localRotation(), Quaternion::identity(), 1e-5f));
}

TEST_F(AnimatorIKTest, PassCallsActiveComponentsOfTheAnimatorsObjectOncePerFrame) {
  auto* active = driver->addComponent<IKCounter>();
  auto* disabled = driver->addComponent<IKCounter>();
  disabled->setEnabled(false);
  // Child objects get no callback, although this one carries a bone of the same rig.
  auto* onChild = upper->gameObject().addComponent<IKCounter>();  // not the animator's object
  GameObject* bystander = world.createObject("Bystander");
  auto* elsewhere = bystander->addComponent<IKCounter>();
  for (int i = 0; i < 3; ++i) world.frame(0.02f);
  EXPECT_EQ(active->calls, 3);
  EXPECT_EQ(reach->calls, 3);
  EXPECT_EQ(disabled->calls, 0);
  EXPECT_EQ(onChild->calls, 0);
  EXPECT_EQ(elsewhere->calls, 0);

  // A disabled animator runs no pass; an inactive object none either.
  animator->setEnabled(false);
  world.frame(0.02f);
  EXPECT_EQ(active->calls, 3);
  animator->setEnabled(true);
  world.frame(0.02f);
  // Exactly one more call: the frame spent disabled is not made up for later.
  EXPECT_EQ(active->calls, 4);
  driver->setActive(false);
  world.frame(0.02f);
  EXPECT_EQ(active->calls, 4);
}

TEST_F(AnimatorIKTest, GoalsSetOutsideThePassAreReportedAndDoNotHold) {
  // With HandReach off, nothing sets goals inside the pass, so only the two calls made here could
  // move the hand.
  reach->setEnabled(false);
  LogCapture log;
  animator->setIKPosition(AvatarIKGoal::LeftHand, {5, 5, 5});
  animator->setIKPositionWeight(AvatarIKGoal::LeftHand, 1.f);
  world.frame(0.02f);
  // Two setter calls lead to a single message, so the report does not repeat for each call.
  EXPECT_EQ(log.count("set from onAnimatorIK"), 1);
  EXPECT_FLOAT_EQ(animator->getIKPositionWeight(AvatarIKGoal::LeftHand), 0.f);
  // The goal is far out of reach and would stretch the arm towards it if it held; instead the hand
  // stays at its rest position.
  EXPECT_TRUE(Vector3::approxEqual(hand->position(), upper->position() + Vector3{-0.55f, 0, 0}, 1e-5f));
}

}  // namespace
}  // namespace qz
