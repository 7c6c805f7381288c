/*
 * Turns a list of points into a lane addressed by metres along it. The constructor records where
 * each segment starts; pointAt and headingAt find the segment from those starts, and project goes
 * the other way, from a position to a distance. A lane without two distinct points stays empty,
 * and the methods then return defaults.
 */
#include "gadgets/traffic_route.h"

#include <algorithm>
#include <cmath>

namespace qz {

TrafficLane::TrafficLane(std::vector<Vector3> points, bool closed) {
  // Repeated points would make zero-length segments with no heading.
  for (const Vector3& p : points)
    if (points_.empty() || Vector3::distance(points_.back(), p) > 0.01f) points_.push_back(p);
  if (closed && points_.size() > 2 && Vector3::distance(points_.back(), points_.front()) > 0.01f)
    points_.push_back(points_.front());
  if (points_.size() < 2) {
    points_.clear();
    return;
  }
  for (size_t i = 0; i + 1 < points_.size(); ++i) {
    starts_.push_back(length_);
    length_ += Vector3::distance(points_[i], points_[i + 1]);
  }
}

float TrafficLane::wrap(float along) const {
  if (!valid()) return 0.f;
  // fmod keeps the sign of its input: on a 10 m lane, -3 stays -3 and becomes 7 below.
  const float w = std::fmod(along, length_);
  return w < 0.f ? w + length_ : w;
}

Vector3 TrafficLane::pointAt(float along) const {
  if (!valid()) return {};
  const float d = wrap(along);
  // The last segment starting at or before d. With starts 0, 10 and 25, d = 12 gives segment 1,
  // entered by 2 m.
  const size_t i = size_t(std::upper_bound(starts_.begin(), starts_.end(), d) - starts_.begin()) - 1;
  const float segment = Vector3::distance(points_[i], points_[i + 1]);
  return Vector3::lerp(points_[i], points_[i + 1], (d - starts_[i]) / segment);
}

Vector3 TrafficLane::headingAt(float along, float blend) const {
  if (!valid()) return Vector3::forward();
  const Vector3 chord = pointAt(along + blend) - pointAt(along - blend);
  // The two points can coincide, as on a closed lane exactly twice blend long; the segment's own
  // direction is used then.
  if (chord.sqrMagnitude() > 1e-6f) return chord.normalized();
  const float d = wrap(along);
  const size_t i = size_t(std::upper_bound(starts_.begin(), starts_.end(), d) - starts_.begin()) - 1;
  return (points_[i + 1] - points_[i]).normalized();
}

float TrafficLane::project(const Vector3& position) const {
  float best = 0.f, bestDistance = INFINITY;
  for (size_t i = 0; i < starts_.size(); ++i) {
    const Vector3 a = points_[i], ab = points_[i + 1] - a;
    const float t = std::clamp(Vector3::dot(position - a, ab) / ab.sqrMagnitude(), 0.f, 1.f);
    const float d = Vector3::distance(position, a + ab * t);
    if (d < bestDistance) {
      bestDistance = d;
      best = starts_[i] + t * ab.magnitude();
    }
  }
  return wrap(best);
}

}  // namespace qz
