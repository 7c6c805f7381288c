/*
 * Builds the shipped on-foot template from the project data and checks it as a whole: that the
 * character, camera and animator found in it refer to each other, and that movement input takes
 * the animator through its states. The project has to be loaded before the template is spawned,
 * and the states are checked in one continuous run, each step building on the input left by the
 * one before.
 */
#include <gtest/gtest.h>

#include "platform/anim/animation_system.h"
#include "platform/anim/animator.h"
#include "platform/character/on_foot_camera.h"
#include "platform/character/on_foot_character.h"
#include "platform/physics/collider.h"
#include "platform/services/log.h"
#include "support/test_world.h"

namespace qz {
namespace {

class PlayerOnFootTemplate : public test::TestWorld {
 protected:
  PlayerOnFootTemplate() : TestWorld({.physics = true}) {}
  AnimationSystem& animation = addSystem<AnimationSystem>();
};

// The shipped template, built as the game builds it, on a floor.
TEST_F(PlayerOnFootTemplate, BuildsAWiredCharacterThatStandsAndTurnsItsAnimator) {
  // Starts before the project is loaded, so the last check also covers errors logged while loading
  // and building.
  LogCapture log;
  loadProject();
  ground(20.f);

  GameObject* root = spawn("Player_OnFoot");
  ASSERT_NE(root, nullptr) << (log.lines().empty() ? "" : log.lines().back().text);
  GameObject* walker = root->transform().find("Walker") ? &root->transform().find("Walker")->gameObject() : nullptr;
  GameObject* camObject =
      root->transform().find("WalkerCamera") ? &root->transform().find("WalkerCamera")->gameObject() : nullptr;
  ASSERT_TRUE(walker && camObject);
  auto* character = walker->getComponent<OnFootCharacter>();
  auto* cam = camObject->getComponent<OnFootCamera>();
  auto* animator = walker->getComponent<Animator>();
  ASSERT_TRUE(character && cam && animator && walker->getComponent<CapsuleCollider>());
  EXPECT_EQ(character->camera.get(), camObject);
  EXPECT_EQ(character->animator.get(), animator);
  EXPECT_EQ(cam->target.get(), walker);

  // From here only the calls below move the character, whatever the input service holds.
  character->useInput = false;
  frames(25);
  EXPECT_TRUE(character->isGrounded());
  EXPECT_TRUE(animator->isInState("Idle"));

  character->setMoveInput(0, 1);
  frames(25);
  EXPECT_TRUE(animator->isInState("Walk"));
  character->setRun(true);
  frames(25);
  EXPECT_TRUE(animator->isInState("Run"));
  // Move input and run are still set, so the throw has to interrupt the Run state, and within one
  // frame.
  animator->setTrigger("BallThrow");
  frames(1);
  EXPECT_TRUE(animator->isInState("BallThrow"));
  for (const LogLine& l : log.lines()) EXPECT_NE(l.level, LogLevel::Error) << l.text;
}

}  // namespace
}  // namespace qz
