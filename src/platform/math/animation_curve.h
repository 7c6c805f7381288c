#pragma once
// A curve of keyframes, for easing and other shaped changes over time: each key has a time, a
// value and the slopes the curve leaves it with and arrives at it with; between two keys the
// curve is the cubic Hermite segment those four numbers give. Before the first key and after
// the last the curve holds their values. No keys: 0 everywhere.
//
// Scene files write the keys as [[time, value], [time, value, inSlope, outSlope], ...], in
// time order; a key without slopes has flat ones.
#include <vector>

#include "platform/reflect/field_codec.h"

namespace qz {

struct Keyframe {
  float time = 0.f;
  float value = 0.f;
  float inTangent = 0.f;
  float outTangent = 0.f;
};

class AnimationCurve {
 public:
  AnimationCurve() = default;
  // Keys in ascending time; ones out of order are refused (with a log line) and leave it empty.
  explicit AnimationCurve(std::vector<Keyframe> keys);

  // A straight line from (t0, v0) to (t1, v1).
  static AnimationCurve linear(float t0, float v0, float t1, float v1);
  // From (t0, v0) to (t1, v1), starting and ending at rest.
  static AnimationCurve easeInOut(float t0, float v0, float t1, float v1);

  float evaluate(float time) const;
  const std::vector<Keyframe>& keys() const { return keys_; }

 private:
  std::vector<Keyframe> keys_;
};

template <>
struct FieldCodec<AnimationCurve> {
  static std::string typeName() { return "curve"; }
  static bool read(AnimationCurve& out, const nlohmann::json& value, FieldReader& reader);
  static void write(const AnimationCurve& value, nlohmann::json& out, FieldWriter& writer);
};

}  // namespace qz
