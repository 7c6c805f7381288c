/*
 * Plays one clip at a time by keeping a pointer to it and the seconds played. Both play overloads
 * pick a clip and hand it to start, which refuses while the component is inactive; advance then
 * adds time until the clip ends. Enabling enters the component in its world's EnabledList, through
 * which the AnimationSystem reaches it, and disabling takes it out.
 */
#include "platform/anim/animation.h"

#include "platform/anim/enabled_list.h"
#include "platform/engine/game_object.h"
#include "platform/engine/world.h"
#include "platform/reflect/reflect.h"
#include "platform/services/log.h"

namespace qz {

QZ_DESCRIBE(Animation) {
  t.field("clip", &Animation::clip);
  t.field("clips", &Animation::clips);
  t.field("playAutomatically", &Animation::playAutomatically);
  t.field("unscaledTime", &Animation::unscaledTime);
  t.method("play", static_cast<bool (Animation::*)()>(&Animation::play));
  t.method("playByName", &Animation::playByName);
  t.method("stop", &Animation::stop);
}

Animation::~Animation() {
  if (trackedIn_) EnabledList<Animation>::remove(trackedIn_, this);
}

void Animation::onEnable() {
  trackedIn_ = &world();
  EnabledList<Animation>::add(trackedIn_, this);
  if (playAutomatically && !clip.name.empty()) start(&clip);
}

void Animation::onDisable() {
  stop();
  if (trackedIn_) EnabledList<Animation>::remove(trackedIn_, this);
  trackedIn_ = nullptr;
}

// The default clip wins over one of the same name in clips. The result points into this component,
// so clips must not be resized while one of them plays.
const AnimationClip* Animation::findClip(std::string_view name) const {
  if (!clip.name.empty() && clip.name == name) return &clip;
  for (const AnimationClip& c : clips)
    if (c.name == name) return &c;
  return nullptr;
}

bool Animation::start(const AnimationClip* c) {
  if (!isActiveAndEnabled()) {
    Log::warning("Animation {}: cannot play '{}' while inactive", transform().path(), c->name);
    return false;
  }
  playing_ = c;
  time_ = 0.f;
  return true;
}

bool Animation::play() {
  if (clip.name.empty()) {
    Log::warning("Animation {}: has no default clip to play", transform().path());
    return false;
  }
  return start(&clip);
}

bool Animation::play(std::string_view name) {
  const AnimationClip* c = findClip(name);
  if (!c) {
    Log::warning("Animation {}: has no clip '{}'", transform().path(), name);
    return false;
  }
  return start(c);
}

void Animation::stop() {
  playing_ = nullptr;
  time_ = 0.f;
}

void Animation::advance(float dt) {
  if (!playing_) return;
  time_ += dt;
  // A non-looping clip of 1 second at 0.9 ends here with dt 0.2, and time() reads 0 again.
  if (clipEnded(*playing_, time_)) stop();
}

}  // namespace qz
