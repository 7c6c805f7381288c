#pragma once
// Scalar helpers shared by gameplay code. Angles are in degrees unless a function says radians.
#include <cmath>
#include <limits>

namespace qz::Mathf {

inline constexpr float PI = 3.14159265358979323846f;
inline constexpr float Deg2Rad = PI / 180.0f;
inline constexpr float Rad2Deg = 180.0f / PI;
// Smallest positive normal float: a "not quite zero" guard for divisions.
inline constexpr float Epsilon = 1.17549435e-38f;
inline constexpr float Infinity = std::numeric_limits<float>::infinity();
inline constexpr float NegativeInfinity = -std::numeric_limits<float>::infinity();

inline float abs(float v) { return std::fabs(v); }
inline int abs(int v) { return v < 0 ? -v : v; }
inline constexpr float min(float a, float b) { return a < b ? a : b; }
inline constexpr float max(float a, float b) { return a > b ? a : b; }
inline constexpr int min(int a, int b) { return a < b ? a : b; }
inline constexpr int max(int a, int b) { return a > b ? a : b; }

// NaN gives `lo`: a value that is no number must not pass through as if it were in range.
inline constexpr float clamp(float v, float lo, float hi) { return v >= lo ? (v > hi ? hi : v) : lo; }
inline constexpr int clamp(int v, int lo, int hi) { return v < lo ? lo : (v > hi ? hi : v); }
inline constexpr float clamp01(float v) { return clamp(v, 0.0f, 1.0f); }

inline float sqrt(float v) { return std::sqrt(v); }
inline float sin(float radians) { return std::sin(radians); }
inline float cos(float radians) { return std::cos(radians); }
inline float tan(float radians) { return std::tan(radians); }
inline float asin(float v) { return std::asin(v); }
inline float acos(float v) { return std::acos(v); }
inline float atan(float v) { return std::atan(v); }
inline float atan2(float y, float x) { return std::atan2(y, x); }
inline float pow(float v, float p) { return std::pow(v, p); }
inline float exp(float v) { return std::exp(v); }
inline float log(float v) { return std::log(v); }
inline float log(float v, float base) { return std::log(v) / std::log(base); }
inline float log10(float v) { return std::log10(v); }
inline float floor(float v) { return std::floor(v); }
inline float ceil(float v) { return std::ceil(v); }

// 1 for zero and positive values, -1 for negative ones.
inline constexpr float sign(float v) { return v >= 0.0f ? 1.0f : -1.0f; }

inline constexpr float lerp(float a, float b, float t) { return a + (b - a) * clamp01(t); }
inline constexpr float lerpUnclamped(float a, float b, float t) { return a + (b - a) * t; }
// Where v sits between a and b, clamped to [0, 1]; 0 when a == b.
inline constexpr float inverseLerp(float a, float b, float v) {
  return a != b ? clamp01((v - a) / (b - a)) : 0.0f;
}

// Relative comparison with a floor, so values near zero still compare sensibly.
bool approximately(float a, float b);

// Wraps t into [0, length).
float repeat(float t, float length);
// Bounces t between 0 and length.
float pingPong(float t, float length);

// Hermite ease between from and to; t clamped.
float smoothStep(float from, float to, float t);

// Rounds halves to the even neighbour (2.5 -> 2, 3.5 -> 4).
float round(float v);
int roundToInt(float v);
int floorToInt(float v);
int ceilToInt(float v);

// Moves current towards target by at most maxDelta, never past it.
float moveTowards(float current, float target, float maxDelta);
// Shortest signed difference from current to target, in (-180, 180].
float deltaAngle(float current, float target);
float moveTowardsAngle(float current, float target, float maxDelta);
float lerpAngle(float a, float b, float t);

// Critically damped spring towards target. velocity is carried between calls by the caller.
// maxSpeed caps how fast the value may move (Infinity for no cap).
float smoothDamp(float current, float target, float& velocity, float smoothTime, float maxSpeed,
                 float deltaTime);
float smoothDampAngle(float current, float target, float& velocity, float smoothTime,
                      float maxSpeed, float deltaTime);

}  // namespace qz::Mathf
