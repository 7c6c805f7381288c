/*
 * Keeps a scroll value and shows it through the handle's anchors. Presses, drags and setValue all
 * end in set, which constrains and stores the value, moves the handle and then raises the change,
 * so listeners find the handle in place. pointerDragged and updateVisuals must agree on how far
 * the handle can travel, or it would jump away from the pointer.
 */
#include "platform/ui/scrollbar.h"

#include "platform/engine/game_object.h"
#include "platform/reflect/reflect.h"

namespace qz {

QZ_DESCRIBE(Scrollbar) { Scrollbar::describe(t); }

void Scrollbar::describe(TypeBuilder<Scrollbar>& t) {
  describeSelectable(t);
  t.field("direction", &Scrollbar::direction);
  t.field("value", &Scrollbar::value_);
  t.field("size", &Scrollbar::size_);
  t.field("numberOfSteps", &Scrollbar::numberOfSteps);
  t.field("handleRect", &Scrollbar::handleRect);
  t.field("onValueChanged", &Scrollbar::onValueChangedCalls);
  t.method("setValue", &Scrollbar::setValue);
}

float Scrollbar::constrain(float v) const {
  v = Mathf::clamp01(v);
  if (numberOfSteps > 1) {
    const float steps = float(numberOfSteps - 1);
    // Five steps allow 0, 0.25, 0.5, 0.75 and 1, so 0.6 becomes round(2.4) / 4 = 0.5. With one
    // step or fewer the value stays continuous, which also avoids dividing by zero.
    v = Mathf::round(v * steps) / steps;
  }
  return v;
}

void Scrollbar::set(float v, bool notify) {
  const float before = value();
  value_ = constrain(v);
  updateVisuals();
  if (!notify || value_ == before) return;
  onValueChangedCalls.invoke(Arg::ofFloat(value()));
  onValueChanged.raise(value_);
}

void Scrollbar::setValue(float v) { set(v, true); }
void Scrollbar::setValueWithoutNotify(float v) { set(v, false); }

void Scrollbar::setSize(float s) {
  size_ = Mathf::clamp01(s);
  updateVisuals();
}

void Scrollbar::awake() {
  // Brings the starting value and size into range without raising a change.
  value_ = constrain(value_);
  size_ = Mathf::clamp01(size_);
  updateVisuals();
}

void Scrollbar::pointerDragged(Vector2 position) {
  // The handle's centre follows the pointer along the part of the track it can travel.
  const Rect r = screenRectOf(gameObject());
  const bool horizontal = direction == SliderDirection::LeftToRight || direction == SliderDirection::RightToLeft;
  const float length = horizontal ? r.width : r.height;
  const float travel = length * (1.f - size());
  // The handle's centre at the low end lies half a handle inside the track. With a 200 pixel track
  // from 0 and size 0.2, the centre travels from 20 to 180, and a pointer at 100 gives 80 / 160 =
  // 0.5.
  const float from = (horizontal ? r.x : r.y) + length * size() * 0.5f;
  // A handle as long as the track has nowhere to go, so along falls back to 0 instead of dividing
  // by zero.
  const float along = travel > 0.f ? ((horizontal ? position.x : position.y) - from) / travel : 0.f;
  const bool reversed = direction == SliderDirection::RightToLeft || direction == SliderDirection::TopToBottom;
  setValue(reversed ? 1.f - Mathf::clamp01(along) : Mathf::clamp01(along));
}

void Scrollbar::updateVisuals() {
  RectLayout* handle = handleRect.get();
  if (!handle) return;
  const bool horizontal = direction == SliderDirection::LeftToRight || direction == SliderDirection::RightToLeft;
  const bool reversed = direction == SliderDirection::RightToLeft || direction == SliderDirection::TopToBottom;
  const float v = reversed ? 1.f - value() : value();
  // Only the part not covered by the handle is left to move in: value 0.5 and size 0.2 give
  // anchors 0.4 and 0.6.
  const float lo = v * (1.f - size());
  (horizontal ? handle->anchorMin.x : handle->anchorMin.y) = lo;
  (horizontal ? handle->anchorMax.x : handle->anchorMax.y) = lo + size();
}

}  // namespace qz
