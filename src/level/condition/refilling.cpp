/*
 * Each enabling empties the bar and rearms it; update then fills it frame by frame until it is
 * full, shows the button and stops working through oneTime.
 */
#include "level/condition/refilling.h"

#include "ads/TimerScriptAD.h"
#include "core/set_active.h"
#include "platform/engine/world.h"

namespace qz {

QZ_DESCRIBE(refilling) { refilling::describe(t); }

void refilling::describe(TypeBuilder<refilling>& t) {
  t.field("fillBar", &refilling::fillBar);
  t.field("continueBtn", &refilling::continueBtn);
  t.field("oneTime", &refilling::oneTime);
}

void refilling::onEnable() {
  if (Image* bar = fillBar.get()) bar->setFillAmount(0.f);
  setActive(continueBtn, false);
  oneTime = false;
  if (auto* timer = world().findObjectOfType<TimerScriptAD>()) timer->panelActive = true;
}

void refilling::update() {
  Image* bar = fillBar.get();
  if (oneTime || !bar) return;
  if (bar->fillAmount() < 1.f) {
    // Scaling by the frame time keeps the pace independent of frame rate: a 0.02 s frame adds
    // 0.005.
    bar->setFillAmount(bar->fillAmount() + world().deltaTime() * kFillRate);
  } else {
    setActive(continueBtn, true);
    oneTime = true;
  }
}

}  // namespace qz
