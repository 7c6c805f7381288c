#pragma once
// A traffic lane as a polyline measured by distance along it: where a car stands after so many
// metres and which way it faces there. Closed lanes wrap round; open ones run from their first
// point to their last and then start again at the first.
#include <vector>

#include "platform/math/vector3.h"

namespace qz {

class TrafficLane {
 public:
  TrafficLane() = default;
  TrafficLane(std::vector<Vector3> points, bool closed);

  // Fewer than two distinct points make no lane.
  bool valid() const { return length_ > 0.f; }
  float length() const { return length_; }
  // The distance brought into [0, length).
  float wrap(float along) const;
  Vector3 pointAt(float along) const;
  // The heading at `along`: the chord over `blend` metres either side, so corners are rounded.
  Vector3 headingAt(float along, float blend = 4.f) const;
  // The distance along the lane of the point nearest to `position`.
  float project(const Vector3& position) const;

 private:
  std::vector<Vector3> points_;
  std::vector<float> starts_;  // distance at which each segment begins
  float length_ = 0.f;
};

}  // namespace qz
