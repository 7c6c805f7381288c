#include "platform/vehicle/driving_rules.h"

#include <algorithm>
#include <cmath>

#include "platform/math/mathf.h"

namespace qz::driving {

namespace {
// A yaw rate error smaller than this (rad/s), plus a share of the intended rate, is left alone.
constexpr float kYawDeadBand = 0.06f;
constexpr float kYawDeadShare = 0.12f;
// Brake torque per rad/s of yaw error, as a share of the torque allowed.
constexpr float kBrakePerYawError = 1.2f;
}  // namespace

float ramp(float current, float target, float rise, float fall, float dt) {
  const float up = std::max(rise, 0.f) * std::max(dt, 0.f);
  const float down = std::max(fall, 0.f) * std::max(dt, 0.f);
  const bool reversing = current != 0.f && (target == 0.f || (target > 0.f) != (current > 0.f));
  if (reversing) return Mathf::moveTowards(current, 0.f, down);
  return Mathf::moveTowards(current, target, std::fabs(target) > std::fabs(current) ? up : down);
}

float steerLock(float speed, float standstillLock, float minLock, float lockGrip, float wheelbase) {
  const float v2 = speed * speed;
  const float top = std::max(standstillLock, 0.f);
  if (v2 < 1e-4f || wheelbase <= 0.f || lockGrip <= 0.f) return top;
  // The wheel angle that, on a car rolling without slip, turns on the radius v²/a.
  const float gripLock = std::atan(wheelbase * lockGrip * kGravity / v2) * Mathf::Rad2Deg;
  return Mathf::clamp(gripLock, std::min(minLock, top), top);
}

float ackermannAngle(float angle, float x, float reach, float share) {
  if (std::fabs(angle) < 1e-4f || reach <= 0.f) return angle;
  // The turning centre lies on the rear axle's line, `radius` to the right of the centre line.
  const float radius = reach / std::tan(angle * Mathf::Deg2Rad);
  const float ideal = std::atan2(reach, radius - x) * Mathf::Rad2Deg;
  // atan2 puts a left turn's angle beyond 90°; bring it back to the steering's own side.
  const float wheel = ideal > 90.f ? ideal - 180.f : ideal < -90.f ? ideal + 180.f : ideal;
  return angle + (wheel - angle) * Mathf::clamp01(share);
}

float tractionForceLimit(float peak, float lateralUse, float margin, float floor) {
  const float u = Mathf::clamp01(lateralUse);
  const float left = std::sqrt(std::max(0.f, 1.f - u * u));
  return std::max(0.f, peak) * std::max(left * margin, floor);
}

float intendedYawRate(float forwardSpeed, float angle, float wheelbase, float grip) {
  if (wheelbase <= 0.f) return 0.f;
  const float rate = forwardSpeed * std::tan(angle * Mathf::Deg2Rad) / wheelbase;
  const float speed = std::fabs(forwardSpeed);
  if (speed < 0.5f) return rate;
  const float most = grip * kGravity / speed;
  return Mathf::clamp(rate, -most, most);
}

StabilityCorrection stabilityCorrection(float yawRate, float intended, bool frontSliding, float maxBrake) {
  StabilityCorrection c;
  const float allowed = kYawDeadBand + kYawDeadShare * std::fabs(intended);
  const float error = yawRate - intended;
  const bool turningRight = yawRate > 0.f;
  // Oversteer: turning the way it turns faster than asked (or against the steering).
  const float over = turningRight ? error : -error;
  if (std::fabs(yawRate) > 0.05f && over > allowed) {
    const float excess = over - allowed;
    c.driveScale = Mathf::clamp(1.f - excess * 2.f, 0.15f, 1.f);
    c.brake = std::min(maxBrake, maxBrake * kBrakePerYawError * excess);
    c.front = true;
    c.right = !turningRight;  // the outer front wheel
    return c;
  }
  // Understeer: the front slides and the car turns less than asked.
  const float under = intended > 0.f ? -error : error;
  if (frontSliding && std::fabs(intended) > 0.05f && under > allowed) {
    const float excess = under - allowed;
    c.driveScale = Mathf::clamp(1.f - excess * 1.5f, 0.3f, 1.f);
    c.brake = std::min(maxBrake * 0.5f, maxBrake * kBrakePerYawError * 0.5f * excess);
    c.front = false;
    c.right = intended > 0.f;  // the inner rear wheel
  }
  return c;
}

}  // namespace qz::driving
