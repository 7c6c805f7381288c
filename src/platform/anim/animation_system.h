#pragma once
// The animation part of the frame, run after every component's frame update and before the
// late updates: clip players and animators advance by the frame time (scaled, or unscaled where
// they ask for it), then each animator runs its IK pass (Animator::runIKPass), in the order the
// animators were enabled. Only active and enabled animators and players take part.
//
// The host owns the system and adds it to its world; one system may serve several worlds.
// Tests may hand it the world instead; it then adds itself and leaves when destroyed:
//
//   World world;
//   AnimationSystem animation(world);
#include "platform/engine/world.h"

namespace qz {

class AnimationSystem final : public WorldSystem {
 public:
  AnimationSystem() = default;
  explicit AnimationSystem(World& world);
  ~AnimationSystem() override;
  AnimationSystem(const AnimationSystem&) = delete;
  AnimationSystem& operator=(const AnimationSystem&) = delete;

  void afterUpdate(World& world) override;

 private:
  World* addedTo_ = nullptr;
};

}  // namespace qz
