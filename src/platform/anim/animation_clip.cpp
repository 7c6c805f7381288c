/*
 * Turns seconds of play into a position within a clip.
 */
#include "platform/anim/animation_clip.h"

#include <cmath>

namespace qz {

float clipFraction(const AnimationClip& clip, float time) {
  if (clip.length <= 0.f) return 1.f;
  const float f = time / clip.length;
  if (!clip.loop) return f >= 1.f ? 1.f : (f < 0.f ? 0.f : f);
  // Floor wraps negative time upwards too: 2.25 becomes 0.25 and -0.25 becomes 0.75.
  const float wrapped = f - std::floor(f);
  return wrapped;
}

bool clipEnded(const AnimationClip& clip, float time) { return !clip.loop && time >= clip.length; }

}  // namespace qz
