/*
 * Keeps a number within a range and shows it through the anchors of a fill and a handle. Changes
 * of value, range or rounding meet in settle, which constrains and stores the number, updates the
 * visuals and then raises the change if asked to. Pointer input arrives as a fraction of the track
 * and takes the same path through setNormalizedValue. awake alone stores the value without settle,
 * so starting up raises nothing.
 */
#include "platform/ui/slider.h"

#include "platform/engine/game_object.h"
#include "platform/reflect/reflect.h"

namespace qz {

QZ_DESCRIBE(Slider) { Slider::describe(t); }

void Slider::describe(TypeBuilder<Slider>& t) {
  describeSelectable(t);
  t.field("direction", &Slider::direction);
  t.field("minValue", &Slider::minValue_);
  t.field("maxValue", &Slider::maxValue_);
  t.field("wholeNumbers", &Slider::wholeNumbers_);
  t.field("value", &Slider::value_);
  t.field("fillRect", &Slider::fillRect);
  t.field("handleRect", &Slider::handleRect);
  t.field("onValueChanged", &Slider::onValueChangedCalls);
  t.method("setValue", &Slider::setValue);
}

float Slider::constrain(float v) const {
  // A reversed range still clamps between its two ends.
  const float lo = Mathf::min(minValue_, maxValue_);
  const float hi = Mathf::max(minValue_, maxValue_);
  v = Mathf::clamp(v, lo, hi);
  if (wholeNumbers_) v = Mathf::round(v);
  return v;
}

void Slider::set(float v, bool notify) { settle(value(), v, notify); }

void Slider::settle(float before, float wanted, bool notify) {
  value_ = constrain(wanted);
  updateVisuals();
  if (!notify || value_ == before) return;
  onValueChangedCalls.invoke(Arg::ofFloat(value()));
  onValueChanged.raise(value_);
}

void Slider::setValue(float v) { set(v, true); }
void Slider::setValueWithoutNotify(float v) { set(v, false); }

void Slider::setMinValue(float v) {
  const float before = value();
  minValue_ = v;
  settle(before, value_, true);
}

void Slider::setMaxValue(float v) {
  // Must be read before the new limit is stored, since value() constrains with the current range.
  // With 8 stored and the maximum lowered from 10 to 5, a later read would give 5, equal to the
  // result, and no change would be raised.
  const float before = value();
  maxValue_ = v;
  // The constrained number replaces the stored one, so raising the maximum again does not bring
  // the old value back.
  settle(before, value_, true);
}

void Slider::setWholeNumbers(bool on) {
  const float before = value();
  wholeNumbers_ = on;
  settle(before, value_, true);
}

float Slider::normalizedValue() const {
  // An empty range has no distance to measure against, so its value counts as the start.
  return minValue_ == maxValue_ ? 0.f : Mathf::inverseLerp(minValue_, maxValue_, value());
}

// Interpolating from minValue to maxValue keeps a reversed range working: from 10 to 0, a t of
// 0.25 asks for 7.5.
void Slider::setNormalizedValue(float t) { setValue(Mathf::lerp(minValue_, maxValue_, t)); }

void Slider::awake() {
  // Scene files may hold a value outside the range; settle it without telling anyone.
  value_ = constrain(value_);
  updateVisuals();
}

void Slider::pointerDragged(Vector2 position) {
  const Rect r = screenRectOf(gameObject());
  const bool horizontal = direction == SliderDirection::LeftToRight || direction == SliderDirection::RightToLeft;
  // The fraction counts from the left or bottom edge; a track without length gives 0 instead of a
  // division by zero.
  const float along = horizontal ? (r.width > 0.f ? (position.x - r.x) / r.width : 0.f)
                                 : (r.height > 0.f ? (position.y - r.y) / r.height : 0.f);
  const bool reversed = direction == SliderDirection::RightToLeft || direction == SliderDirection::TopToBottom;
  // Clamping holds the value at an end while the pointer is outside the track. For RightToLeft, a
  // pointer a quarter of the way from the left gives 0.75.
  setNormalizedValue(reversed ? 1.f - Mathf::clamp01(along) : Mathf::clamp01(along));
}

void Slider::updateVisuals() {
  const float t = normalizedValue();
  const bool horizontal = direction == SliderDirection::LeftToRight || direction == SliderDirection::RightToLeft;
  const bool reversed = direction == SliderDirection::RightToLeft || direction == SliderDirection::TopToBottom;
  const int axis = horizontal ? 0 : 1;
  // Returns a reference, so the assignments below change the anchors along the slider's axis and
  // leave the other axis alone.
  auto at = [axis](Vector2& v) -> float& { return axis == 0 ? v.x : v.y; };
  if (RectLayout* fill = fillRect.get()) {
    // The fill spans from the start end to the value.
    at(fill->anchorMin) = reversed ? 1.f - t : 0.f;
    at(fill->anchorMax) = reversed ? 1.f : t;
  }
  if (RectLayout* handle = handleRect.get()) {
    const float p = reversed ? 1.f - t : t;
    // Both anchors share one point, so along this axis the handle's length comes from its
    // sizeDelta alone.
    at(handle->anchorMin) = p;
    at(handle->anchorMax) = p;
  }
}

}  // namespace qz
