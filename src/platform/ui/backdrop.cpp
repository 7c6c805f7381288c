/*
 * Chooses the rectangle a graphic covers: the full screen for a backdrop, its own for others. A
 * backdrop without width or height covers nothing.
 */
#include "platform/ui/backdrop.h"

#include "platform/reflect/reflect.h"
#include "platform/ui/rect_layout.h"
#include "platform/ui/screen.h"

namespace qz {

QZ_DESCRIBE(Backdrop) { Graphic::describeGraphic(t); }

Rect Backdrop::coverOf(const Graphic& graphic, const LayoutFrame& frame) {
  const Rect own = frame.screenRect();
  if (!componentAs<Backdrop>(&graphic)) return own;
  if (own.width <= 0.f || own.height <= 0.f) return {};
  return {0.f, 0.f, float(Screen::width()), float(Screen::height())};
}

}  // namespace qz
