#pragma once
// Player input, fed by a device or by a scenario script. Keys and buttons are named in lower
// case ("escape" is the back key, "space", "return", "up", "w"...); buttons are a separate
// namespace from keys.
//
// Held state and the pressed/released-this-frame flags are a snapshot taken by beginFrame():
// a frame sees every transition set since the previous beginFrame, so a key pressed and released
// between two frames still reports one press and one release in the next frame. Axes, the
// pointer position and the acceleration are read as last set.
#include <string_view>

namespace qz {

class Input {
 public:
  // The engine calls this at the start of every frame.
  static void beginFrame();
  static void reset();

  static float getAxis(std::string_view name);  // 0 for an axis never set
  static void setAxis(std::string_view name, float value);

  static bool getKey(std::string_view name);
  static bool getKeyDown(std::string_view name);
  static bool getKeyUp(std::string_view name);
  static void setKey(std::string_view name, bool down);

  static bool getButton(std::string_view name);
  static bool getButtonDown(std::string_view name);
  static bool getButtonUp(std::string_view name);
  static void setButton(std::string_view name, bool down);

  static void setPointer(float x, float y, bool down);
  static float pointerX();
  static float pointerY();
  static bool pointerDown();
  static bool pointerPressedThisFrame();
  static bool pointerReleasedThisFrame();

  // Device tilt in g; (0, 0, 0) where there is no sensor.
  static void setAcceleration(float x, float y, float z);
  static void acceleration(float& x, float& y, float& z);
};

}  // namespace qz
