/*
 * Scalar helpers for comparing, wrapping, rounding and moving values step by step. The angle
 * functions turn their problem into a linear one: deltaAngle, built on repeat, finds the shortest
 * turn, and the plain version then works on that. Nothing is stored here between calls.
 */
#include "platform/math/mathf.h"

#include <climits>

namespace qz::Mathf {

namespace {

// Float to int without undefined behaviour for NaN or out-of-range values.
int saturatingInt(float v) {
  if (std::isnan(v)) return 0;
  // INT_MAX has no exact float, so the test is against 2^31 itself, with >=; -2^31 is exact and
  // fits in an int, hence the strict < below.
  if (v >= 2147483648.0f) return INT_MAX;
  if (v < -2147483648.0f) return INT_MIN;
  return static_cast<int>(v);
}

}  // namespace

bool approximately(float a, float b) {
  return abs(b - a) < max(1e-6f * max(abs(a), abs(b)), Epsilon * 8.0f);
}

float repeat(float t, float length) {
  // Written as a negated test so that a NaN length also ends here.
  if (!(length > 0.0f)) return 0.0f;
  // floor rounds down for negatives too: repeat(-30, 360) is -30 + 360 = 330.
  float r = t - std::floor(t / length) * length;
  // Rounding can land exactly on length (tiny negative t); fold it back to 0.
  if (r >= length || r < 0.0f) r = 0.0f;
  return r;
}

float pingPong(float t, float length) {
  // The period is there and back: pingPong(5, 3) wraps 5 into [0, 6), then gives 3 - |5 - 3| = 1.
  t = repeat(t, length * 2.0f);
  return length - abs(t - length);
}

float smoothStep(float from, float to, float t) {
  t = clamp01(t);
  t = t * t * (3.0f - 2.0f * t);
  return from + (to - from) * t;
}

float round(float v) {
  float r = std::round(v);  // halves away from zero...
  if (abs(v - std::trunc(v)) == 0.5f) r = 2.0f * std::round(v * 0.5f);  // ...except to even
  return r;
}

int roundToInt(float v) { return saturatingInt(round(v)); }
int floorToInt(float v) { return saturatingInt(std::floor(v)); }
int ceilToInt(float v) { return saturatingInt(std::ceil(v)); }

float moveTowards(float current, float target, float maxDelta) {
  // A negative maxDelta fails this test, and the step below then leads away from target.
  if (abs(target - current) <= maxDelta) return target;
  return current + sign(target - current) * maxDelta;
}

float deltaAngle(float current, float target) {
  float d = repeat(target - current, 360.0f);
  // From 10 to 350 the wrapped difference is 340, which becomes -20; exactly 180 stays positive.
  if (d > 180.0f) d -= 360.0f;
  return d;
}

float moveTowardsAngle(float current, float target, float maxDelta) {
  float d = deltaAngle(current, target);
  // Within reach the target is returned as given; otherwise the result is not wrapped, so 350
  // towards 10 by 15 gives 365.
  if (-maxDelta < d && d < maxDelta) return target;
  return moveTowards(current, current + d, maxDelta);
}

float lerpAngle(float a, float b, float t) { return a + deltaAngle(a, b) * clamp01(t); }

float smoothDamp(float current, float target, float& velocity, float smoothTime, float maxSpeed,
                 float deltaTime) {
  if (!(deltaTime > 0.0f)) return current;
  smoothTime = max(0.0001f, smoothTime);
  const float omega = 2.0f / smoothTime;
  const float x = omega * deltaTime;
  // Cheap, accurate-enough stand-in for exp(-x) over the range frames produce.
  const float decay = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);

  const float originalTarget = target;
  const float maxChange = maxSpeed * smoothTime;
  // The speed cap works by limiting the distance the spring sees; the target is then shifted to
  // match that shortened distance.
  const float change = clamp(current - target, -maxChange, maxChange);
  target = current - change;

  const float temp = (velocity + omega * change) * deltaTime;
  velocity = (velocity - omega * temp) * decay;
  float output = target + (change + temp) * decay;

  // Never overshoot the real target.
  if ((originalTarget - current > 0.0f) == (output > originalTarget)) {
    output = originalTarget;
    velocity = 0.0f;
  }
  return output;
}

float smoothDampAngle(float current, float target, float& velocity, float smoothTime,
                      float maxSpeed, float deltaTime) {
  target = current + deltaAngle(current, target);
  return smoothDamp(current, target, velocity, smoothTime, maxSpeed, deltaTime);
}

}  // namespace qz::Mathf
