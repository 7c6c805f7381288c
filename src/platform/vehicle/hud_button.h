#pragma once
// On-screen driving controls. A button is held while the pointer that pressed it is down; the
// wheel and joystick kinds also give an analog value from how far the pointer was dragged.
// Cars read them through HudButton::held / HudButton::axis, whichever car is being driven.
#include <string_view>
#include <vector>

#include "platform/math/vector2.h"
#include "platform/reflect/field_codec.h"
#include "platform/ui/selectable.h"

namespace qz {

enum class HudButtonType { Gas, Brake, Left, Right, Handbrake, Nitro, SteeringWheel, Joystick };
QZ_ENUM(HudButtonType, "Gas", "Brake", "Left", "Right", "Handbrake", "Nitro", "SteeringWheel", "Joystick");

class HudButton : public Selectable {
 public:
  HudButtonType buttonType = HudButtonType::Gas;
  // Pixels of drag for a full analog value (wheel: horizontal sweep; joystick: radius).
  float dragRange = 120.f;
  // How fast an analog control springs back to centre once released, per second.
  float returnSpeed = 4.f;

  // State the cars read.
  bool pressed = false;
  Vector2 value{};  // x: steering -1..1; y (joystick): throttle up 1, brake down -1

  void press();
  void release();

  // Any active button of the kind is held.
  static bool held(HudButtonType type);
  // The strongest analog value among active buttons of the kind ((0, 0) when none).
  static Vector2 axis(HudButtonType type);

  void onEnable() override;
  void onDisable() override;
  void update() override;
  void pointerPressed(Vector2 position) override;
  void pointerDragged(Vector2 position) override;
  void pointerClicked() override { release(); }

 private:
  static std::vector<HudButton*>& live();
  Vector2 pressAt_{};
  bool heldByDevice_ = false;  // pressed through the Input pointer, so its release is seen there
};

}  // namespace qz
