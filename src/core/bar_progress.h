#pragma once
// The progress of a loading screen, shown on a filled image. The image holds the value, kept
// within 0..1; without an image the value is kept here instead, so a screen whose bar is missing
// still moves on.
#include "platform/engine/ref.h"
#include "platform/math/mathf.h"
#include "platform/ui/image.h"

namespace qz {

class BarProgress {
 public:
  float value(const Ref<Image>& bar) const { return bar ? bar->fillAmount() : value_; }
  void set(const Ref<Image>& bar, float v) {
    value_ = Mathf::clamp01(v);
    if (bar) bar->setFillAmount(value_);
  }
  void add(const Ref<Image>& bar, float delta) { set(bar, value(bar) + delta); }

 private:
  float value_ = 0.f;
};

}  // namespace qz
