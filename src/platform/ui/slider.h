#pragma once
// A value between minValue and maxValue, optionally whole numbers only. A change runs the
// scene-configured calls first, then the code handlers with the new value; setting the value it
// already has raises nothing. The optional fill and handle elements are moved to show the value.
#include "platform/engine/callback_list.h"
#include "platform/engine/event.h"
#include "platform/reflect/field_codec.h"
#include "platform/ui/rect_layout.h"
#include "platform/ui/selectable.h"

namespace qz {

enum class SliderDirection { LeftToRight, RightToLeft, BottomToTop, TopToBottom };
QZ_ENUM(SliderDirection, "LeftToRight", "RightToLeft", "BottomToTop", "TopToBottom");

class Slider : public Selectable {
 public:
  SliderDirection direction = SliderDirection::LeftToRight;
  Ref<RectLayout> fillRect;
  Ref<RectLayout> handleRect;
  CallbackList onValueChangedCalls;
  Event<float> onValueChanged;

  float minValue() const { return minValue_; }
  float maxValue() const { return maxValue_; }
  bool wholeNumbers() const { return wholeNumbers_; }
  // A range or rounding change brings the value within it (raising a change if it moves).
  void setMinValue(float v);
  void setMaxValue(float v);
  void setWholeNumbers(bool on);

  float value() const { return constrain(value_); }
  void setValue(float v);
  void setValueWithoutNotify(float v);
  // 0 at minValue, 1 at maxValue.
  float normalizedValue() const;
  void setNormalizedValue(float t);

  void awake() override;
  void pointerPressed(Vector2 position) override { pointerDragged(position); }
  void pointerDragged(Vector2 position) override;

  static void describe(TypeBuilder<Slider>& t);

 private:
  float constrain(float v) const;
  void set(float v, bool notify);
  // Stores `wanted` within the range and raises a change when it differs from `before`.
  void settle(float before, float wanted, bool notify);
  void updateVisuals();

  float minValue_ = 0.f;
  float maxValue_ = 1.f;
  bool wholeNumbers_ = false;
  float value_ = 0.f;
};

}  // namespace qz
