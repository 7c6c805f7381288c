/*
 * Exercises the animation state machine, the simpler clip player and the limb swings that clips
 * apply. Animators are assembled while inactive, so that they wake with their states and
 * parameters in place, and are then driven by whole frames or by direct calls to advance(). A
 * frame here lasts 0.02 seconds, from which the expected times follow. Parameters feed conditions,
 * conditions choose transitions, and the current state decides which clip poses the limbs.
 */
#include "platform/anim/animator.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/anim/animation.h"
#include "platform/anim/animation_system.h"
#include "platform/engine/world.h"
#include "platform/services/log.h"
#include "support/test_world.h"

namespace qz {
namespace {

class AnimatorTest : public test::TestWorld {
 protected:

  // An animator with its fields set before it wakes, as a scene file would.
  Animator* make(std::vector<AnimatorState> states, std::vector<AnimatorTransition> transitions = {},
                 std::vector<AnimatorParameter> parameters = {}) {
    GameObject* o = world.createObject("Dog");
    o->setActive(false);
    auto* a = o->addComponent<Animator>();
    a->states = std::move(states);
    a->transitions = std::move(transitions);
    a->parameters = std::move(parameters);
    o->setActive(true);
    return a;
  }
  // Being a member, the system is in the world before a test body creates its first animator.
  AnimationSystem& animation = addSystem<AnimationSystem>();
};

// The state and its clip share one name, so a test can refer to either by the same word.
AnimatorState state(std::string name, float length, bool loop = true) {
  return AnimatorState{name, AnimationClip{name, length, loop}, 1.f};
}

TEST_F(AnimatorTest, ParametersKeepTheirTypeAndDeclaredDefaults) {
  // Defaults are declared as floats whatever the type; for a Bool, 1 reads as true.
  Animator* a = make({}, {}, {{"IsWalking", AnimatorParameterType::Bool, 1.f}, {"Speed", AnimatorParameterType::Float, 2.5f}});
  EXPECT_TRUE(a->getBool("IsWalking"));
  EXPECT_FLOAT_EQ(a->getFloat("Speed"), 2.5f);

  a->setBool("IsWalking", false);
  a->setFloat("Speed", 4.f);
  // The first set also fixes the type, which is why the setTrigger on "Gear" further down is
  // refused.
  a->setInteger("Gear", 3);  // undeclared: created by its first set
  EXPECT_FALSE(a->getBool("IsWalking"));
  EXPECT_FLOAT_EQ(a->getFloat("Speed"), 4.f);
  EXPECT_EQ(a->getInteger("Gear"), 3);
  EXPECT_FALSE(a->getBool("IsRunning"));  // never set: false, and not created by the read
  EXPECT_FALSE(a->hasParameter("IsRunning"));

  // Writing as another type is refused, loudly, and the value stays.
  LogCapture log;
  // The capture starts after the valid writes, so each refused write has to account for exactly
  // one message.
  a->setBool("Speed", true);
  a->setTrigger("Gear");
  EXPECT_FLOAT_EQ(a->getFloat("Speed"), 4.f);
  EXPECT_EQ(a->getInteger("Gear"), 3);
  EXPECT_EQ(log.count("is of type Float, not Bool"), 1);
  EXPECT_EQ(log.count("is of type Int, not Trigger"), 1);
}

TEST_F(AnimatorTest, TriggerFiresItsTransitionOnceAndIsConsumed) {
  // An empty source name lets the transition start from any state. That makes using up the trigger
  // essential: left set, it would start the throw again as soon as Idle returned.
  AnimatorTransition throwIt{"", "Throw", {{"BallThrow", AnimatorConditionMode::If, 0.f}}};
  // This transition has no conditions and leaves at exit time 1, the end of the clip.
  AnimatorTransition back{"Throw", "Idle", {}, true, 1.f};
  Animator* a = make({state("Idle", 1.f), state("Throw", 0.5f, false)}, {throwIt, back});
  frames(1);
  EXPECT_TRUE(a->isInState("Idle"));

  a->setTrigger("BallThrow");
  EXPECT_TRUE(a->getBool("BallThrow"));  // pending until something uses it
  frames(1);
  EXPECT_TRUE(a->isInState("Throw"));
  EXPECT_FALSE(a->getBool("BallThrow"));

  // The throw plays out (0.5 s) and does not start again: the trigger was used once.
  frames(10);
  EXPECT_TRUE(a->isInState("Throw"));
  // State time starts at 0 in the frame that enters the state, so ten further frames give 10 *
  // 0.02 = 0.2 seconds.
  EXPECT_NEAR(a->stateTime(), 0.2f, 1e-4f);
  // The throw lasts 0.5 / 0.02 = 25 frames. With the ten above this makes 26, just past its end.
  frames(16);
  EXPECT_TRUE(a->isInState("Idle"));
  frames(30);
  EXPECT_TRUE(a->isInState("Idle"));

  // A trigger no transition tests stays set until it is reset.
  a->setTrigger("Wave");
  frames(3);
  EXPECT_TRUE(a->getBool("Wave"));
  a->resetTrigger("Wave");
  EXPECT_FALSE(a->getBool("Wave"));
}

TEST_F(AnimatorTest, ConditionsCompareParametersWithThresholds) {
  const std::vector<AnimatorTransition> transitions{
      {"Idle", "Walk", {{"Speed", AnimatorConditionMode::Greater, 0.1f}}},
      {"Walk", "Run", {{"Speed", AnimatorConditionMode::Greater, 3.f}, {"Grounded", AnimatorConditionMode::If, 0.f}}},
      {"Run", "Walk", {{"Speed", AnimatorConditionMode::Less, 3.f}}},
      {"Walk", "Idle", {{"Speed", AnimatorConditionMode::Less, 0.1f}}},
  };
  Animator* a = make({state("Idle", 1.f), state("Walk", 1.f), state("Run", 1.f)}, transitions);
  struct Step {
    float speed;
    bool grounded;
    const char* expected;
  };
  const Step steps[] = {
      {0.f, true, "Idle"}, {1.f, true, "Walk"}, {5.f, false, "Walk"},  // airborne: no run
      {5.f, true, "Run"},  {2.f, true, "Walk"}, {0.f, true, "Idle"},
  };
  // The steps build on one another, since each starts in the state the last one reached. Each
  // frame takes one transition, so the way down from Run to Idle needs the step at speed 2 in
  // between. The parameters are not declared; the first set creates them.
  for (const Step& s : steps) {
    a->setFloat("Speed", s.speed);
    a->setBool("Grounded", s.grounded);
    frames(1);
    EXPECT_EQ(a->currentStateName(), s.expected) << "speed " << s.speed << " grounded " << s.grounded;
  }
}

TEST_F(AnimatorTest, PlaySwitchesAtOnceAndTimeFollowsTheGameClock) {
  Animator* a = make({state("Idle", 2.f), state("Sit", 2.f)});
  // The second argument is a fraction of the clip: 0.5 of 2 seconds starts at 1 second.
  a->play("Sit", 0.5f);
  EXPECT_TRUE(a->isInState("Sit"));
  EXPECT_FLOAT_EQ(a->stateTime(), 1.f);

  LogCapture log;
  // An unknown name is reported and leaves both the state and its time as they were.
  a->play("Fly");
  EXPECT_TRUE(a->isInState("Sit"));
  EXPECT_TRUE(log.contains("no state 'Fly'"));

  world.setTimeScale(0.f);
  frames(5);
  EXPECT_FLOAT_EQ(a->stateTime(), 1.f);  // paused game: held still
  a->unscaledTime = true;
  frames(5);
  // Five frames of 0.02 seconds add 0.1 although the game is paused.
  EXPECT_NEAR(a->stateTime(), 1.1f, 1e-4f);
  world.setTimeScale(1.f);
  a->unscaledTime = false;
  a->speed = 2.f;
  frames(5);
  // Back on game time at double speed, five frames add 5 * 0.02 * 2 = 0.2 seconds.
  EXPECT_NEAR(a->stateTime(), 1.3f, 1e-4f);

  // Re-activation starts over in the default state.
  a->gameObject().setActive(false);
  a->gameObject().setActive(true);
  EXPECT_TRUE(a->isInState("Idle"));
  EXPECT_FLOAT_EQ(a->stateTime(), 0.f);
}

TEST_F(AnimatorTest, ClipPlayerStopsAtTheEndOfANonLoopingClip) {
  GameObject* o = world.createObject("Label");
  auto* anim = o->addComponent<Animation>();
  anim->clips = {AnimationClip{"Bounce", 0.3f, false}, AnimationClip{"Glow", 0.3f, true}};
  EXPECT_FALSE(anim->isPlaying());  // no default clip: nothing starts by itself

  ASSERT_TRUE(anim->play("Bounce"));
  // The clip lasts 15 frames, so it is still playing after 10 and has stopped after 16.
  frames(10);
  EXPECT_TRUE(anim->isPlaying("Bounce"));
  frames(6);
  EXPECT_FALSE(anim->isPlaying());

  ASSERT_TRUE(anim->play("Glow"));
  // Forty frames are 0.8 seconds, well past the 0.3 second length, so only looping keeps it
  // playing.
  frames(40);
  EXPECT_TRUE(anim->isPlaying("Glow"));
  EXPECT_FALSE(anim->play("Missing"));
  o->setActive(false);
  EXPECT_FALSE(anim->isPlaying());
}

TEST_F(AnimatorTest, ClipsSwingTheirLimbsFromRestAndStatesWithoutSwingsRestThem) {
  GameObject* o = world.createObject("Walker");
  o->setActive(false);
  GameObject* hip = world.createObject("LeftUpperLeg");
  hip->transform().setParent(&o->transform(), false);
  // The rest pose is deliberately not the identity: a swing that overwrote the rotation instead of
  // adding to the rest pose would fail below.
  const Quaternion rest = Quaternion::euler(0, 10, 0);
  hip->transform().setLocalRotation(rest);
  auto* a = o->addComponent<Animator>();
  AnimatorState walk = state("Walk", 1.f);
  // One swing names a limb that does not exist. It must be reported without stopping the swing of
  // the real one.
  walk.clip.swings = {{"LeftUpperLeg", {1, 0, 0}, 30.f, 0.f}, {"Missing", {1, 0, 0}, 30.f, 0.f}};
  a->states = {state("Idle", 2.f), walk};
  o->setActive(true);

  // This angle has no sign, so a swing forward and one backward look alike; the comparison with
  // the expected rotation below settles the direction.
  auto angleFromRest = [&] { return Quaternion::angle(rest, hip->transform().localRotation()); };
  LogCapture log;
  a->play("Walk");
  a->advance(0.25f);  // a quarter of the stride: swung all the way forward
  EXPECT_NEAR(angleFromRest(), 30.f, 0.05f);
  const Quaternion expected = rest * Quaternion::angleAxis(30.f, {1, 0, 0});
  EXPECT_NEAR(Quaternion::angle(expected, hip->transform().localRotation()), 0.f, 0.05f);
  EXPECT_TRUE(log.contains("'Missing'"));
  a->advance(0.25f);  // half way: back through rest
  EXPECT_NEAR(angleFromRest(), 0.f, 0.05f);
  a->advance(0.4f);
  // At 0.9 of the stride the limb is on its backward swing. A sine of 30 degrees would give about
  // 17.6 there, clear of the limit of 10.
  EXPECT_GT(angleFromRest(), 10.f);

  // Idle has no swings, so entering it must put the limb back at rest and not leave it where the
  // walk stopped.
  a->play("Idle");
  a->advance(0.1f);
  EXPECT_NEAR(angleFromRest(), 0.f, 0.05f);

  // The rig rebuilt: rebind finds the new limb, swung from its own rest pose.
  hip->setName("OldLeg");
  GameObject* newHip = world.createObject("LeftUpperLeg");
  newHip->transform().setParent(&o->transform(), false);
  const Quaternion newRest = Quaternion::euler(0, -20, 0);
  newHip->transform().setLocalRotation(newRest);
  a->rebind();
  a->play("Walk");
  a->advance(0.25f);
  EXPECT_NEAR(Quaternion::angle(newRest * Quaternion::angleAxis(30.f, {1, 0, 0}), newHip->transform().localRotation()),
              0.f, 0.05f);
  EXPECT_NEAR(angleFromRest(), 0.f, 0.05f) << "the old limb is left where it was";
}

}  // namespace
}  // namespace qz
