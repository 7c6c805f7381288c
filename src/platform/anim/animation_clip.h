#pragma once
// What a clip is to the game layer: a name, a length and whether it loops, and the limbs it swings
// (a walk's legs and arms). Game code only needs to know which clip plays, for how long and
// whether it ended.
#include <string>
#include <vector>

#include "platform/math/vector3.h"
#include "platform/reflect/field_codec.h"

namespace qz {

// A limb swung to and fro about `axis` (its own axes) while an Animator plays the clip: once a
// clip length, `degrees` either way from its rest pose, `phase` (a fraction of the clip) ahead.
struct ClipSwing {
  std::string bone;  // the object's name, searched below the animator
  Vector3 axis{1, 0, 0};
  float degrees = 0.f;
  float phase = 0.f;
};

QZ_RECORD(ClipSwing) {
  r.field("bone", &ClipSwing::bone);
  r.field("axis", &ClipSwing::axis);
  r.field("degrees", &ClipSwing::degrees);
  r.field("phase", &ClipSwing::phase);
}

struct AnimationClip {
  std::string name;
  float length = 1.f;  // seconds
  bool loop = false;
  std::vector<ClipSwing> swings;
};

QZ_RECORD(AnimationClip) {
  r.field("name", &AnimationClip::name);
  r.field("length", &AnimationClip::length);
  r.field("loop", &AnimationClip::loop);
  r.field("swings", &AnimationClip::swings);
}

// Where `time` seconds of play sit in the clip, as a fraction of its length: looping clips wrap
// into [0, 1), others hold at 1 once ended. A clip of no length counts as ended at once.
float clipFraction(const AnimationClip& clip, float time);
// A non-looping clip that has played its whole length.
bool clipEnded(const AnimationClip& clip, float time);

}  // namespace qz
