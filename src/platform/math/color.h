#pragma once
// Linear RGBA colour, components nominally in [0, 1].
#include <string>
#include <string_view>

#include "platform/math/mathf.h"

namespace qz {

struct Color {
  float r = 0;
  float g = 0;
  float b = 0;
  float a = 1;

  static constexpr Color white() { return {1, 1, 1, 1}; }
  static constexpr Color black() { return {0, 0, 0, 1}; }
  static constexpr Color red() { return {1, 0, 0, 1}; }
  static constexpr Color green() { return {0, 1, 0, 1}; }
  static constexpr Color blue() { return {0, 0, 1, 1}; }
  // A touch warm so it reads as yellow rather than lime on screen.
  static constexpr Color yellow() { return {1, 0.92f, 0.016f, 1}; }
  static constexpr Color cyan() { return {0, 1, 1, 1}; }
  static constexpr Color magenta() { return {1, 0, 1, 1}; }
  static constexpr Color gray() { return {0.5f, 0.5f, 0.5f, 1}; }
  static constexpr Color grey() { return gray(); }
  static constexpr Color clear() { return {0, 0, 0, 0}; }

  constexpr Color operator+(Color o) const { return {r + o.r, g + o.g, b + o.b, a + o.a}; }
  constexpr Color operator-(Color o) const { return {r - o.r, g - o.g, b - o.b, a - o.a}; }
  constexpr Color operator*(Color o) const { return {r * o.r, g * o.g, b * o.b, a * o.a}; }
  constexpr Color operator*(float s) const { return {r * s, g * s, b * s, a * s}; }
  constexpr Color operator/(float s) const { return {r / s, g / s, b / s, a / s}; }
  constexpr bool operator==(const Color&) const = default;

  // Same colour with another alpha.
  constexpr Color withAlpha(float alpha) const { return {r, g, b, alpha}; }

  static constexpr Color lerp(Color a, Color b, float t) {
    return lerpUnclamped(a, b, Mathf::clamp01(t));
  }
  static constexpr Color lerpUnclamped(Color a, Color b, float t) { return a + (b - a) * t; }

  // Parses "#RRGGBB" or "#RRGGBBAA" (either case). On bad input returns false and leaves
  // out untouched, so the caller can keep its default.
  static bool fromHex(std::string_view text, Color& out);
  // "#RRGGBBAA", upper case, components clamped to [0, 1]; fromHex reads it back.
  std::string toHex() const;
};

constexpr Color operator*(float s, Color c) { return c * s; }

}  // namespace qz
