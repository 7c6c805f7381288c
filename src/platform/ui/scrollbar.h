#pragma once
// A scroll position 0..1 with a handle covering `size` of the track; numberOfSteps above 1
// snaps the value to that many evenly spaced positions. Changes are raised as for sliders.
#include "platform/engine/callback_list.h"
#include "platform/engine/event.h"
#include "platform/ui/rect_layout.h"
#include "platform/ui/slider.h"

namespace qz {

class Scrollbar : public Selectable {
 public:
  SliderDirection direction = SliderDirection::BottomToTop;
  int numberOfSteps = 0;
  Ref<RectLayout> handleRect;
  CallbackList onValueChangedCalls;
  Event<float> onValueChanged;

  float value() const { return constrain(value_); }
  void setValue(float v);
  void setValueWithoutNotify(float v);
  float size() const { return Mathf::clamp01(size_); }
  void setSize(float s);

  void awake() override;
  void pointerPressed(Vector2 position) override { pointerDragged(position); }
  void pointerDragged(Vector2 position) override;

  static void describe(TypeBuilder<Scrollbar>& t);

 private:
  float constrain(float v) const;
  void set(float v, bool notify);
  void updateVisuals();

  float value_ = 0.f;
  float size_ = 0.2f;
};

}  // namespace qz
