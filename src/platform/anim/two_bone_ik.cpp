/*
 * Treats the limb as a triangle whose two bone lengths are known and whose third side is the
 * clamped distance to the target. It settles the direction to the target first, then a bend
 * direction at right angles to it, and places both joints from those two. The rotations come last,
 * from the old bone vectors to the new ones.
 */
#include "platform/anim/two_bone_ik.h"

#include <cmath>

#include "platform/math/mathf.h"

namespace qz {
namespace {

constexpr float kTiny = 1e-6f;

// Some unit vector at right angles to `dir`.
Vector3 anyPerpendicular(Vector3 dir) {
  Vector3 p = Vector3::cross(dir, Vector3::up());
  if (p.sqrMagnitude() < kTiny) p = Vector3::cross(dir, Vector3::right());
  return p.normalized();
}

}  // namespace

TwoBonePose solveTwoBone(const TwoBoneChain& chain, Vector3 target, Vector3 hint, float hintWeight) {
  TwoBonePose pose{chain.mid, chain.end, Quaternion::identity(), Quaternion::identity(), false};
  const Vector3 upper = chain.mid - chain.root;
  const Vector3 lower = chain.end - chain.mid;
  const float l1 = upper.magnitude();
  const float l2 = lower.magnitude();
  // A bone without length has no direction to turn, so the chain comes back unmoved with identity
  // turns and `reached` false.
  if (l1 < kTiny || l2 < kTiny) return pose;

  const Vector3 toTarget = target - chain.root;
  const float distance = toTarget.magnitude();
  Vector3 dir = distance > kTiny ? toTarget / distance : (chain.end - chain.root).normalized();
  if (dir.sqrMagnitude() < kTiny) dir = upper / l1;

  // A fully straight limb has no bend plane; stop just short of it so the hint still decides.
  const float shortest = std::fabs(l1 - l2);
  const float longest = l1 + l2;
  // With both bones 1 long, d stays within 0.0002 and 1.9998, so the division by d below is never
  // by zero.
  const float d = Mathf::clamp(distance, shortest + 1e-4f * longest, longest * 0.9999f);
  pose.reached = distance >= shortest - 1e-4f && distance <= longest + 1e-4f;

  Vector3 bend = Vector3::projectOnPlane(upper, dir).normalized();
  if (bend.sqrMagnitude() < kTiny) bend = Vector3::projectOnPlane(-lower, dir).normalized();
  if (bend.sqrMagnitude() < kTiny) bend = anyPerpendicular(dir);
  const float w = Mathf::clamp01(hintWeight);
  if (w > 0.f) {
    const Vector3 towardsHint = Vector3::projectOnPlane(hint - chain.root, dir).normalized();
    if (towardsHint.sqrMagnitude() > kTiny) {
      const Vector3 blended = bend * (1.f - w) + towardsHint * w;
      // Opposite directions at half weight cancel out: the hint wins then.
      bend = blended.sqrMagnitude() > kTiny ? blended.normalized() : towardsHint;
    }
  }

  // Law of cosines for the angle at the root: with l1 = l2 = d = 1 the cosine is 0.5, which puts
  // the middle joint 0.5 along `dir` and about 0.866 out along `bend`.
  const float cosRoot = Mathf::clamp((l1 * l1 + d * d - l2 * l2) / (2.f * l1 * d), -1.f, 1.f);
  const float sinRoot = std::sqrt(Mathf::max(0.f, 1.f - cosRoot * cosRoot));
  pose.mid = chain.root + dir * (l1 * cosRoot) + bend * (l1 * sinRoot);
  pose.end = chain.root + dir * d;

  pose.upperTurn = Quaternion::fromToRotation(upper, pose.mid - chain.root);
  const Vector3 carriedLower = pose.upperTurn * lower;
  pose.lowerTurn = Quaternion::fromToRotation(carriedLower, pose.end - pose.mid) * pose.upperTurn;
  return pose;
}

}  // namespace qz
