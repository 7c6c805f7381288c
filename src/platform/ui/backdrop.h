#pragma once
// The dimmed screen behind a popup or panel: put it on the panel's root object. It covers the
// whole screen whatever the panel's own rectangle, draws before the panel's own graphics and
// children, and takes the pointer everywhere, so nothing under the popup can be pressed. It
// fades with the panel's group opacity and goes with the panel when that is scaled to nothing.
#include "platform/math/rect.h"
#include "platform/ui/graphic.h"
#include "platform/ui/theme.h"

namespace qz {

struct LayoutFrame;

class Backdrop : public Graphic {
 public:
  Backdrop() { color = Theme::current().palette.backdrop; }

  // What a graphic covers and takes the pointer on: a backdrop the whole screen (nothing when
  // its panel has no area), any other graphic its element's rectangle.
  static Rect coverOf(const Graphic& graphic, const LayoutFrame& frame);
};

}  // namespace qz
