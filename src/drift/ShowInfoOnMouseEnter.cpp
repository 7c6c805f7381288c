/*
 * Shows an info box while the pointer is over this object and moves it along with the pointer. The
 * enter and exit callbacks only switch the box on and off; update does the positioning, converting
 * the pointer's screen position into the units of the box's parent.
 */
#include "drift/ShowInfoOnMouseEnter.h"

#include <algorithm>

#include "core/set_active.h"
#include "platform/services/input.h"
#include "platform/ui/rect_layout.h"
#include "platform/ui/screen.h"

namespace qz {

QZ_DESCRIBE(ShowInfoOnMouseEnter) { ShowInfoOnMouseEnter::describe(t); }

void ShowInfoOnMouseEnter::describe(TypeBuilder<ShowInfoOnMouseEnter>& t) {
  t.field("info", &ShowInfoOnMouseEnter::info);
  t.field("offsetX", &ShowInfoOnMouseEnter::offsetX);
  t.field("offsetY", &ShowInfoOnMouseEnter::offsetY);
}

namespace {

// Puts `box` (pinned to one anchor point of its parent) with its pivot at a screen point.
void placeAtScreenPoint(GameObject& box, Vector2 screen) {
  RectLayout* layout = box.getComponent<RectLayout>();
  Transform* parent = box.transform().parent();
  if (!layout || !parent) return;
  const LayoutFrame frame = layoutFrameOf(parent->gameObject());
  const Vector2 anchor{frame.local.x + layout->anchorMin.x * frame.local.width,
                       frame.local.y + layout->anchorMin.y * frame.local.height};
  const Vector2 from = frame.toScreen(anchor);
  // A parent scaled to zero on either axis has no inverse, so the box keeps its place rather than
  // dividing by zero.
  if (frame.scale.x == 0.f || frame.scale.y == 0.f) return;
  // Screen distance is divided by the parent's scale: with the anchor at 200, a target of 500 and
  // a scale of 2, the box gets 150.
  layout->anchoredPosition = {(screen.x - from.x) / frame.scale.x, (screen.y - from.y) / frame.scale.y};
}

}  // namespace

void ShowInfoOnMouseEnter::start() { setActive(info, false); }
void ShowInfoOnMouseEnter::onPointerEnter() { setActive(info, true); }
void ShowInfoOnMouseEnter::onPointerExit() { setActive(info, false); }

void ShowInfoOnMouseEnter::update() {
  GameObject* box = info.get();
  if (!box || !box->activeInHierarchy()) return;
  const Rect r = screenRectOf(gameObject());
  // Ordering the edges keeps the test below valid for a rectangle with negative width.
  const float left = std::min(r.x, r.x + r.width), right = std::max(r.x, r.x + r.width);
  // The element's x is measured against the screen's height, as the HUD always has.
  const bool offScreen = right < 0.f || left > static_cast<float>(Screen::height());
  // Flips the box to the pointer's other side: with the pointer at 400 and an offset of 135, x is
  // 535 normally and 265 when flipped.
  const float x = Input::pointerX() + (offScreen ? -offsetX : offsetX);
  placeAtScreenPoint(*box, {x, Input::pointerY() + offsetY});
}

}  // namespace qz
