/*
 * Holds all input in one global record. Setters change the live values as events arrive, and
 * beginFrame() copies the switches of keys, buttons and the pointer into the fields the getters
 * read, so a press set after beginFrame() shows only after the next one. Axes, pointer position
 * and acceleration skip that snapshot and read back at once. Names are lower-cased on both writing
 * and reading, so lookups ignore ASCII case. Nothing here locks, so setters and getters must not
 * run at the same time on different threads.
 */
#include "platform/services/input.h"

#include <map>
#include <string>

namespace qz {
namespace {

// One key, button or the pointer: what has been set, and the snapshot the current frame reads.
struct Switch {
  bool live = false;
  bool pressedSince = false;
  bool releasedSince = false;
  bool held = false;
  bool pressed = false;
  bool released = false;

  // Setting the current state again is ignored, so a repeated down gives no second press. Down
  // then up between two frames leaves live false but both Since flags true, and the next frame
  // reads pressed and released with held false.
  void set(bool down) {
    if (down == live) return;
    live = down;
    (down ? pressedSince : releasedSince) = true;
  }
  void beginFrame() {
    held = live;
    pressed = pressedSince;
    released = releasedSince;
    // Cleared once copied, so an edge is reported for one frame only.
    pressedSince = releasedSince = false;
  }
};

using SwitchMap = std::map<std::string, Switch, std::less<>>;

std::string lowerCase(std::string_view name) {
  std::string s(name);
  for (char& c : s)
    if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
  return s;
}

// A name never set gets the shared all-false switch, so reading does not add entries to the map.
const Switch& find(const SwitchMap& map, std::string_view name) {
  static const Switch kUnset;
  auto it = map.find(lowerCase(name));
  return it == map.end() ? kUnset : it->second;
}

struct InputState {
  SwitchMap keys;
  SwitchMap buttons;
  std::map<std::string, float, std::less<>> axes;
  Switch pointer;
  float pointerX = 0.0f, pointerY = 0.0f;
  float accelX = 0.0f, accelY = 0.0f, accelZ = 0.0f;
};
InputState g_input;

}  // namespace

void Input::beginFrame() {
  for (auto& [name, s] : g_input.keys) s.beginFrame();
  for (auto& [name, s] : g_input.buttons) s.beginFrame();
  g_input.pointer.beginFrame();
}

// Live state goes too: a key still down counts as a new press when it is next set down.
void Input::reset() { g_input = InputState{}; }

float Input::getAxis(std::string_view name) {
  auto it = g_input.axes.find(lowerCase(name));
  return it == g_input.axes.end() ? 0.0f : it->second;
}
void Input::setAxis(std::string_view name, float value) { g_input.axes[lowerCase(name)] = value; }

bool Input::getKey(std::string_view name) { return find(g_input.keys, name).held; }
bool Input::getKeyDown(std::string_view name) { return find(g_input.keys, name).pressed; }
bool Input::getKeyUp(std::string_view name) { return find(g_input.keys, name).released; }
void Input::setKey(std::string_view name, bool down) { g_input.keys[lowerCase(name)].set(down); }

bool Input::getButton(std::string_view name) { return find(g_input.buttons, name).held; }
bool Input::getButtonDown(std::string_view name) { return find(g_input.buttons, name).pressed; }
bool Input::getButtonUp(std::string_view name) { return find(g_input.buttons, name).released; }
void Input::setButton(std::string_view name, bool down) { g_input.buttons[lowerCase(name)].set(down); }

void Input::setPointer(float x, float y, bool down) {
  g_input.pointerX = x;
  g_input.pointerY = y;
  g_input.pointer.set(down);
}
float Input::pointerX() { return g_input.pointerX; }
float Input::pointerY() { return g_input.pointerY; }
bool Input::pointerDown() { return g_input.pointer.held; }
bool Input::pointerPressedThisFrame() { return g_input.pointer.pressed; }
bool Input::pointerReleasedThisFrame() { return g_input.pointer.released; }

void Input::setAcceleration(float x, float y, float z) {
  g_input.accelX = x;
  g_input.accelY = y;
  g_input.accelZ = z;
}
void Input::acceleration(float& x, float& y, float& z) {
  x = g_input.accelX;
  y = g_input.accelY;
  z = g_input.accelZ;
}

}  // namespace qz
