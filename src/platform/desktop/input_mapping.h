#pragma once
// How device readings become the axes and keys the game reads. Pure functions, so the mapping is
// tested without a window or a controller.
#include <algorithm>
#include <cctype>
#include <cmath>
#include <string>
#include <string_view>

#include "platform/math/vector2.h"

namespace qz::input_mapping {

// Keys are named in lower case, as SDL names them otherwise ("Left Shift" -> "left shift").
inline std::string keyName(std::string_view deviceName) {
  std::string out(deviceName);
  for (char& c : out) c = char(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

// Two opposing keys as a digital axis.
inline float keyAxis(bool negative, bool positive) { return float(positive) - float(negative); }

// Digital axes ease towards what the keys ask, so keyboard steering is not all or nothing:
// `sensitivity` units per second towards a held direction, `gravity` back to rest, and a
// reversal starts from rest at once.
struct AxisEase {
  float sensitivity = 3.f;
  float gravity = 3.f;
};

inline float easeAxis(float current, float target, float dt, AxisEase ease = {}) {
  if (target != 0.f && current != 0.f && (target > 0.f) != (current > 0.f)) current = 0.f;
  const float rate = target == 0.f ? ease.gravity : ease.sensitivity;
  const float step = rate * std::max(dt, 0.f);
  if (current < target) return std::min(current + step, target);
  return std::max(current - step, target);
}

// A stick reading (-32768..32767) as -1..1 with a dead zone around the centre, rescaled so the
// value still reaches the whole range.
inline float stickAxis(int raw, float deadZone = 0.2f) {
  const float v = std::clamp(float(raw) / 32767.f, -1.f, 1.f);
  const float m = std::fabs(v);
  if (m <= deadZone) return 0.f;
  return std::copysign((m - deadZone) / (1.f - deadZone), v);
}

// Of two sources of one axis (keyboard and controller), the one pushed further wins.
inline float strongest(float a, float b) { return std::fabs(a) >= std::fabs(b) ? a : b; }

// A window position in SDL's points (y down) as a screen position in drawable pixels, y up.
inline Vector2 windowToScreen(float x, float y, int windowWidth, int windowHeight, int drawableWidth,
                              int drawableHeight) {
  const float sx = windowWidth > 0 ? float(drawableWidth) / float(windowWidth) : 1.f;
  const float sy = windowHeight > 0 ? float(drawableHeight) / float(windowHeight) : 1.f;
  return {x * sx, float(drawableHeight) - y * sy};
}

}  // namespace qz::input_mapping
