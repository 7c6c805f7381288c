#pragma once
// What a clip is to the game layer: a name, a length and whether it loops. The renderer samples
// the poses; game code only needs to know which clip plays, for how long and whether it ended.
#include <string>

#include "platform/reflect/field_codec.h"

namespace qz {

struct AnimationClip {
  std::string name;
  float length = 1.f;  // seconds
  bool loop = false;
};

QZ_RECORD(AnimationClip) {
  r.field("name", &AnimationClip::name);
  r.field("length", &AnimationClip::length);
  r.field("loop", &AnimationClip::loop);
}

// Where `time` seconds of play sit in the clip, as a fraction of its length: looping clips wrap
// into [0, 1), others hold at 1 once ended. A clip of no length counts as ended at once.
float clipFraction(const AnimationClip& clip, float time);
// A non-looping clip that has played its whole length.
bool clipEnded(const AnimationClip& clip, float time);

}  // namespace qz
