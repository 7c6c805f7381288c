/*
 * Moves a world's enabled clip players and animators forward once per frame, then runs the
 * animators' IK.
 */
#include "platform/anim/animation_system.h"

#include "platform/anim/animation.h"
#include "platform/anim/animator.h"
#include "platform/anim/enabled_list.h"

namespace qz {

AnimationSystem::AnimationSystem(World& world) : addedTo_(&world) { world.addSystem(this); }

AnimationSystem::~AnimationSystem() {
  if (addedTo_) addedTo_->removeSystem(this);
}

void AnimationSystem::afterUpdate(World& world) {
  const float scaled = world.deltaTime();
  const float unscaled = world.unscaledDeltaTime();

  // By index throughout: callbacks may enable or disable animators while the pass runs.
  if (auto* players = EnabledList<Animation>::of(&world))
    for (size_t i = 0; i < players->size(); ++i)
      if (Animation* a = (*players)[i]) a->advance(a->unscaledTime ? unscaled : scaled);

  if (auto* animators = EnabledList<Animator>::of(&world)) {
    for (size_t i = 0; i < animators->size(); ++i)
      if (Animator* a = (*animators)[i]) a->advance(a->unscaledTime ? unscaled : scaled);
    // A loop of its own, so that the animators have taken this frame's pose before the first IK
    // callback runs, which may look at another animator's bones.
    for (size_t i = 0; i < animators->size(); ++i)
      if (Animator* a = (*animators)[i]) a->runIKPass();
  }

  // Waits until the loops are done, since closing gaps during a pass could shift entries under its
  // index.
  EnabledList<Animation>::compact(&world);
  EnabledList<Animator>::compact(&world);
}

}  // namespace qz
