/*
 * Converts colours to and from hex text: each digit pair becomes a byte over 255, and printing
 * clamps, scales and rounds back to bytes.
 */
#include "platform/math/color.h"

#include <fmt/format.h>

#include <cmath>

namespace qz {

namespace {

int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

int toByte(float v) { return static_cast<int>(std::lround(Mathf::clamp01(v) * 255.0f)); }

}  // namespace

bool Color::fromHex(std::string_view text, Color& out) {
  if ((text.size() != 7 && text.size() != 9) || text[0] != '#') return false;
  // Alpha starts at 1, so the seven-character form, which fills only three channels, comes out
  // opaque.
  float channels[4] = {0, 0, 0, 1};
  for (size_t i = 0; i * 2 + 1 < text.size(); ++i) {
    const int hi = hexDigit(text[1 + i * 2]);
    const int lo = hexDigit(text[2 + i * 2]);
    if (hi < 0 || lo < 0) return false;
    // "80" gives 8 * 16 + 0 = 128, stored as 128 / 255.
    channels[i] = static_cast<float>(hi * 16 + lo) / 255.0f;
  }
  out = {channels[0], channels[1], channels[2], channels[3]};
  return true;
}

std::string Color::toHex() const {
  return fmt::format("#{:02X}{:02X}{:02X}{:02X}", toByte(r), toByte(g), toByte(b), toByte(a));
}

}  // namespace qz
