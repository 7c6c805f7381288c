#include <gtest/gtest.h>

#include "platform/anim/animation_system.h"
#include "platform/anim/animator.h"
#include "platform/character/on_foot_camera.h"
#include "platform/character/on_foot_character.h"
#include "platform/engine/world.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics_world.h"
#include "platform/scene_io/asset_library.h"
#include "platform/services/log.h"

namespace qz {
namespace {

// The shipped template, built as the game builds it, on a floor.
TEST(PlayerOnFootTemplate, BuildsAWiredCharacterThatStandsAndTurnsItsAnimator) {
  LogCapture log;
  AssetLibrary assets;
  ASSERT_TRUE(assets.loadProject());
  World world;
  installSceneIo(world, assets);
  PhysicsWorld physics(world);
  AnimationSystem animation(world);
  GameObject* floor = world.createObject("Floor");
  floor->transform().setPosition({0, -0.5f, 0});
  floor->addComponent<BoxCollider>()->size = {20, 1, 20};

  const TemplateAsset* asset = assets.templateAsset("Player_OnFoot");
  ASSERT_NE(asset, nullptr) << (log.lines().empty() ? "" : log.lines().back().text);
  GameObject* root = world.instantiate(*asset);
  ASSERT_NE(root, nullptr);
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

  character->useInput = false;
  for (int i = 0; i < 25; ++i) world.frame(0.02f);
  EXPECT_TRUE(character->isGrounded());
  EXPECT_TRUE(animator->isInState("Idle"));

  character->setMoveInput(0, 1);
  for (int i = 0; i < 25; ++i) world.frame(0.02f);
  EXPECT_TRUE(animator->isInState("Walk"));
  character->setRun(true);
  for (int i = 0; i < 25; ++i) world.frame(0.02f);
  EXPECT_TRUE(animator->isInState("Run"));
  animator->setTrigger("BallThrow");
  world.frame(0.02f);
  EXPECT_TRUE(animator->isInState("BallThrow"));
  for (const LogLine& l : log.lines()) EXPECT_NE(l.level, LogLevel::Error) << l.text;
}

}  // namespace
}  // namespace qz
