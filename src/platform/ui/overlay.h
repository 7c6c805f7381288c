#pragma once
// Immediate-mode overlay for debug and help panels. Components call it from onGUI(); each call
// adds an item to this frame's draw list, which the desktop renderer draws over everything and
// tests can read. Overlay rectangles are in pixels from the top-left corner of the screen, y
// down, as such panels are usually laid out. Calls outside the overlay pass are refused with a
// log line.
#include <string>
#include <string_view>
#include <vector>

#include "platform/math/color.h"
#include "platform/math/rect.h"
#include "platform/math/vector2.h"
#include "platform/ui/text.h"

namespace qz {

struct OverlayStyle {
  Color textColor = Color::white();
  int fontSize = 0;  // 0: the renderer's default
  TextAnchor alignment = TextAnchor::UpperLeft;
};

struct OverlayItem {
  enum class Kind { Box, Label, Button };
  Kind kind = Kind::Box;
  Rect rect;
  std::string text;
  OverlayStyle style;
  bool hovered = false;  // buttons: the pointer is over it
  bool held = false;     // buttons: ... and down
};

class Overlay {
 public:
  static void box(const Rect& rect, std::string_view text, const OverlayStyle& style = {});
  static void label(const Rect& rect, std::string_view text, const OverlayStyle& style = {});
  // True in the frame in which the pointer is released over the button.
  static bool button(const Rect& rect, std::string_view text, const OverlayStyle& style = {});

  // This frame's draw list.
  static const std::vector<OverlayItem>& items();

  // ---- driven by the UI system ----
  // Clears the draw list and closes the overlay pass.
  static void beginFrame();
  // The pointer as this frame sees it (screen space, y up); `released`: let go this frame.
  static void setPointer(Vector2 screenPosition, bool down, bool released);
  // Opens or closes the overlay pass.
  static void setRecording(bool on);
  static bool recording();
};

}  // namespace qz
