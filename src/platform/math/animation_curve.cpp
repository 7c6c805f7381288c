/*
 * Evaluates a curve through timed keys by cubic Hermite interpolation and converts such curves
 * from and to JSON. The constructor admits only strictly ascending key times, and evaluate relies
 * on that for its search and its division. The factory functions go through the same constructor,
 * while the JSON reader checks the order itself so that it can report an error.
 */
#include "platform/math/animation_curve.h"

#include <algorithm>

#include "platform/services/log.h"

namespace qz {
namespace {

// The sort test alone accepts equal times, so neighbours are compared as well. Lists of zero or
// one key pass.
bool inOrder(const std::vector<Keyframe>& keys) {
  return std::is_sorted(keys.begin(), keys.end(),
                        [](const Keyframe& a, const Keyframe& b) { return a.time < b.time; }) &&
         std::adjacent_find(keys.begin(), keys.end(),
                            [](const Keyframe& a, const Keyframe& b) { return a.time == b.time; }) == keys.end();
}

}  // namespace

AnimationCurve::AnimationCurve(std::vector<Keyframe> keys) {
  if (!inOrder(keys)) {
    Log::warning("AnimationCurve: keys must come in ascending time, each time once; the curve is left empty");
    return;
  }
  keys_ = std::move(keys);
}

AnimationCurve AnimationCurve::linear(float t0, float v0, float t1, float v1) {
  // From (0, 0) to (2, 4) the slope is 2. Equal times get slope 0 to avoid dividing by zero, and
  // the constructor then rejects the keys.
  const float slope = t1 != t0 ? (v1 - v0) / (t1 - t0) : 0.f;
  return AnimationCurve({{t0, v0, slope, slope}, {t1, v1, slope, slope}});
}

AnimationCurve AnimationCurve::easeInOut(float t0, float v0, float t1, float v1) {
  // Zero slopes at both ends give a smooth start and stop, with the middle value at the middle
  // time.
  return AnimationCurve({{t0, v0, 0.f, 0.f}, {t1, v1, 0.f, 0.f}});
}

// An empty curve gives 0, and times outside the keys hold the first or last value.
float AnimationCurve::evaluate(float time) const {
  if (keys_.empty()) return 0.f;
  if (time <= keys_.front().time) return keys_.front().value;
  if (time >= keys_.back().time) return keys_.back().value;
  // Finds the first key later than time. The end checks above ensure that it has a predecessor,
  // and distinct key times keep span above zero.
  const auto next = std::upper_bound(keys_.begin(), keys_.end(), time,
                                     [](float t, const Keyframe& k) { return t < k.time; });
  const Keyframe& a = *(next - 1);
  const Keyframe& b = *next;
  const float span = b.time - a.time;
  // Keys (0, 0) and (2, 10) with zero slopes, at time 0.5: s is 0.25, the weight of b is 0.15625,
  // and the result is 1.5625.
  const float s = (time - a.time) / span;
  const float s2 = s * s, s3 = s2 * s;
  // Hermite basis; the slopes are per unit of time, so they scale with the segment's length.
  return (2 * s3 - 3 * s2 + 1) * a.value + (s3 - 2 * s2 + s) * span * a.outTangent + (-2 * s3 + 3 * s2) * b.value +
         (s3 - s2) * span * b.inTangent;
}

bool FieldCodec<AnimationCurve>::read(AnimationCurve& out, const nlohmann::json& value, FieldReader& reader) {
  if (!value.is_array()) return reader.expected("a list of keys [time, value] or [time, value, in, out]", value);
  std::vector<Keyframe> keys;
  for (const nlohmann::json& k : value) {
    const bool numbers = k.is_array() && std::all_of(k.begin(), k.end(), [](const auto& n) { return n.is_number(); });
    // An empty key passes the number test, as all_of is true for no elements, and is refused here
    // by its size.
    if (!numbers || (k.size() != 2 && k.size() != 4))
      return reader.expected("a key [time, value] or [time, value, inSlope, outSlope]", k);
    Keyframe key{k[0].get<float>(), k[1].get<float>()};
    if (k.size() == 4) {
      key.inTangent = k[2].get<float>();
      key.outTangent = k[3].get<float>();
    }
    keys.push_back(key);
  }
  // Checked before construction, since the constructor would only warn and leave an empty curve.
  // Until every check has passed, out keeps its old value.
  if (!inOrder(keys)) return reader.fail("keys must come in ascending time, each time once");
  out = AnimationCurve(std::move(keys));
  return true;
}

void FieldCodec<AnimationCurve>::write(const AnimationCurve& value, nlohmann::json& out, FieldWriter&) {
  out = nlohmann::json::array();
  for (const Keyframe& k : value.keys()) {
    // The short form is used only when both slopes are zero; one nonzero slope writes all four
    // numbers.
    if (k.inTangent == 0.f && k.outTangent == 0.f)
      out.push_back({k.time, k.value});
    else
      out.push_back({k.time, k.value, k.inTangent, k.outTangent});
  }
}

}  // namespace qz
