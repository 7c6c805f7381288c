/*
 * Counts frames in lateUpdate() and draws the latest finished count in onGUI(), so the number
 * holds still between measurements.
 */
#include "presentation/FpsDisplay.h"

#include <cmath>
#include <string>

#include "platform/engine/world.h"
#include "platform/ui/overlay.h"
#include "platform/ui/screen.h"

namespace qz {

QZ_DESCRIBE(FpsDisplay) { FpsDisplay::describe(t); }

void FpsDisplay::describe(TypeBuilder<FpsDisplay>&) {}

void FpsDisplay::lateUpdate() {
  const float now = world().time();
  dt = now - startTime;
  ++flameCnt;
  // The interval also keeps the divisor above zero. Thirteen frames in 0.21 s give 61.9, shown as
  // 61.
  if (dt >= interval) {
    fps = int(std::floor(float(flameCnt) / dt));
    flameCnt = 0;
    startTime = now;
  }
}

void FpsDisplay::onGUI() {
  const float w = float(Screen::width()), h = float(Screen::height());
  OverlayStyle style;
  style.textColor = Color::white();
  style.fontSize = int(h / 10.f);
  style.alignment = TextAnchor::UpperLeft;
  Overlay::label(Rect{0.f, h - h / 10.f, w, h / 10.f}, "FPS:" + std::to_string(fps), style);
}

}  // namespace qz
