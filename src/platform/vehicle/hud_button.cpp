/*
 * Keeps a list of the enabled on-screen controls and turns pointer events into a held flag and an
 * analog value. Pointer events set the state, update() notices releases the UI does not report and
 * springs the value back, and held() and axis() search the list by kind.
 */
#include "platform/vehicle/hud_button.h"

#include <algorithm>

#include "platform/engine/world.h"
#include "platform/math/mathf.h"
#include "platform/reflect/reflect.h"
#include "platform/services/input.h"

namespace qz {

QZ_DESCRIBE(HudButton) {
  Selectable::describeSelectable(t);
  t.field("buttonType", &HudButton::buttonType);
  t.field("dragRange", &HudButton::dragRange);
  t.field("returnSpeed", &HudButton::returnSpeed);
  t.method("press", &HudButton::press);
  t.method("release", &HudButton::release);
}

std::vector<HudButton*>& HudButton::live() {
  static std::vector<HudButton*> buttons;
  return buttons;
}

void HudButton::onEnable() { live().push_back(this); }

void HudButton::onDisable() {
  // The list holds bare pointers, so a button must leave it when disabled.
  std::erase(live(), this);
  // A control that vanishes under the finger must not keep the car accelerating.
  release();
  // Cleared at once, since the spring in update() takes several frames.
  value = {};
}

void HudButton::press() {
  pressed = true;
  heldByDevice_ = false;
}

void HudButton::release() {
  pressed = false;
  heldByDevice_ = false;
}

void HudButton::pointerPressed(Vector2 position) {
  press();
  pressAt_ = position;
  // Set after press(), which clears it. A press made by calling press() directly therefore lasts
  // until release() is called.
  heldByDevice_ = Input::pointerDown();
}

void HudButton::pointerDragged(Vector2 position) {
  if (!pressed || dragRange <= 0.f) return;
  const Vector2 d = position - pressAt_;
  if (buttonType == HudButtonType::SteeringWheel) {
    value = {Mathf::clamp(d.x / dragRange, -1.f, 1.f), 0.f};
  } else if (buttonType == HudButtonType::Joystick) {
    Vector2 v{d.x / dragRange, d.y / dragRange};
    const float len = v.magnitude();
    // Keeps the stick within a circle: a drag of (120, 120) at range 120 gives (1, 1), which
    // becomes about (0.71, 0.71).
    if (len > 1.f) v = v / len;
    value = v;
  }
}

void HudButton::update() {
  // The UI reports a release only over the widget that was pressed; a finger that slides off
  // and lifts is seen here, in the pointer state itself.
  if (pressed && heldByDevice_ && !Input::pointerDown()) release();
  if (!pressed && (value.x != 0.f || value.y != 0.f)) {
    const float step = returnSpeed * world().deltaTime();
    // Stops at 0 instead of crossing it: at speed 4 and a 0.02 s frame the step is 0.08, so 0.5
    // becomes 0.42 and 0.05 becomes 0.
    auto toward0 = [step](float v) { return v > 0.f ? std::max(0.f, v - step) : std::min(0.f, v + step); };
    value = {toward0(value.x), toward0(value.y)};
  }
}

bool HudButton::held(HudButtonType type) {
  for (const HudButton* b : live())
    if (b->buttonType == type && b->pressed && b->isInteractable()) return true;
  return false;
}

Vector2 HudButton::axis(HudButtonType type) {
  Vector2 best{};
  for (const HudButton* b : live())
    if (b->buttonType == type && b->isInteractable() && b->value.sqrMagnitude() > best.sqrMagnitude())
      best = b->value;
  return best;
}

}  // namespace qz
