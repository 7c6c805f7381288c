/*
 * Turns SDL keyboard, mouse and controller events into the state the Input service reports. Events
 * update held keys, buttons and the pointer at once, while motion and wheel travel pile up until
 * beforeFrame publishes them as axes. A key can be held by several devices, so held_ maps each key
 * to the set of its holders, and Input hears only of the first press and last release. onEvent
 * returns false throughout: this layer watches events without consuming them.
 */
#include "platform/desktop/input_layer.h"

#include <algorithm>
#include <string_view>

#include "platform/desktop/input_mapping.h"
#include "platform/services/input.h"
#include "platform/services/log.h"

namespace qz {
namespace {

constexpr float kMouseAxisPerPixel = 0.1f;
constexpr float kWheelPerNotch = 0.1f;
constexpr const char* kKeyboard = "keyboard";
constexpr std::string_view kPadPrefix = "pad:";

// Pad buttons onto the keys the game reads: A hand brake / jump, B back, X nitro, start pause.
const char* padKey(int button) {
  switch (button) {
    case SDL_CONTROLLER_BUTTON_A: return "space";
    case SDL_CONTROLLER_BUTTON_B: return "escape";
    case SDL_CONTROLLER_BUTTON_X: return "n";
    case SDL_CONTROLLER_BUTTON_Y: return "return";
    case SDL_CONTROLLER_BUTTON_START: return "escape";
    case SDL_CONTROLLER_BUTTON_LEFTSHOULDER: return "left shift";
    default: return nullptr;
  }
}

}  // namespace

// The controller is closed before its subsystem, and SDL_QuitSubSystem balances the one successful
// SDL_InitSubSystem in onResize, as SDL counts these calls.
InputLayer::~InputLayer() {
  // SDL closes open controllers itself when it shuts down before us.
  if (!controllersReady_ || !SDL_WasInit(SDL_INIT_GAMECONTROLLER)) return;
  if (controller_) SDL_GameControllerClose(controller_);
  SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

void InputLayer::onResize(int width, int height) {
  drawableWidth_ = width;
  drawableHeight_ = height;
  // Done here rather than in the constructor: the layer is added once SDL is up.
  if (!triedControllers_) {
    // Set before the attempt, so a failure is warned about once and not retried at each resize.
    triedControllers_ = true;
    controllersReady_ = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
    if (!controllersReady_) Log::warning("game controllers unavailable: {}", SDL_GetError());
  }
}

bool InputLayer::onEvent(const SDL_Event& e) {
  switch (e.type) {
    case SDL_KEYDOWN:
      // Auto-repeat is dropped; the key is already held.
      if (e.key.repeat) return false;
      keysDown_.insert(e.key.keysym.sym);
      hold(input_mapping::keyName(SDL_GetKeyName(e.key.keysym.sym)), kKeyboard, true);
      return false;
    case SDL_KEYUP:
      // A release counts only if its press was seen here. The press may have been consumed by a
      // later-added layer, or already undone by releaseAll().
      if (!keysDown_.erase(e.key.keysym.sym)) return false;
      hold(input_mapping::keyName(SDL_GetKeyName(e.key.keysym.sym)), kKeyboard, false);
      return false;
    case SDL_MOUSEMOTION:
      // Several motion events can arrive in one frame, so they are summed: steps of 3 and 4 pixels
      // give 7, an axis value of 0.7.
      mouseDx_ += float(e.motion.xrel);
      mouseDy_ += float(e.motion.yrel);
      pointer(float(e.motion.x), float(e.motion.y), mouseDown_);
      return false;
    case SDL_MOUSEBUTTONDOWN:
      if (e.button.button != SDL_BUTTON_LEFT) return false;
      mouseDown_ = true;
      pointer(float(e.button.x), float(e.button.y), true);
      return false;
    case SDL_MOUSEBUTTONUP:
      // As with keys, a release without a recorded press is ignored.
      if (e.button.button != SDL_BUTTON_LEFT || !mouseDown_) return false;
      mouseDown_ = false;
      pointer(float(e.button.x), float(e.button.y), false);
      return false;
    case SDL_MOUSEWHEEL:
      wheel_ += e.wheel.preciseY * kWheelPerNotch;
      return false;
    case SDL_CONTROLLERDEVICEADDED:
      // Here `which` is a device index, whereas in the removal and button events it is an instance
      // id; the two are not interchangeable. One controller is used at a time, so others are
      // ignored while it is open.
      if (!controller_) openController(e.cdevice.which);
      return false;
    case SDL_CONTROLLERDEVICEREMOVED:
      if (controller_ && e.cdevice.which == controllerId_) {
        SDL_GameControllerClose(controller_);
        controller_ = nullptr;
        controllerId_ = -1;
        for (auto& [key, devices] : held_) {
          const bool before = !devices.empty();
          // Drops only the pad's holds. A key also held on the keyboard stays down; one held by
          // the pad alone is released.
          std::erase_if(devices, [](const std::string& d) { return d.starts_with(kPadPrefix); });
          if (before && devices.empty()) Input::setKey(key, false);
        }
      }
      return false;
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP:
      if (e.cbutton.which == controllerId_) controllerButton(e.cbutton.button, e.type == SDL_CONTROLLERBUTTONDOWN);
      return false;
    case SDL_WINDOWEVENT:
      // Keys let go while another window has the focus would otherwise stay held.
      if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) releaseAll();
      return false;
    default:
      return false;
  }
}

void InputLayer::beforeFrame(World&) {
  const Uint64 now = SDL_GetTicks64();
  // Zero on the first frame and at most 0.1 s, so a stall cannot make the eased axes jump.
  const float dt = lastTicks_ ? std::min(float(now - lastTicks_) / 1000.f, 0.1f) : 0.f;
  lastTicks_ = now;

  auto isHeld = [this](const char* key) {
    // Uses find(), since operator[] would add an empty entry for each key asked about.
    auto it = held_.find(key);
    return it != held_.end() && !it->second.empty();
  };
  // The eased value holds the keyboard's part alone; the stick is already analogue and is combined
  // afterwards, so it never feeds back into the easing.
  horizontal_ = input_mapping::easeAxis(
      horizontal_, input_mapping::keyAxis(isHeld("left") || isHeld("a"), isHeld("right") || isHeld("d")), dt);
  vertical_ = input_mapping::easeAxis(
      vertical_, input_mapping::keyAxis(isHeld("down") || isHeld("s"), isHeld("up") || isHeld("w")), dt);

  float padX = 0.f, padY = 0.f;
  if (controller_) {
    padX = input_mapping::stickAxis(SDL_GameControllerGetAxis(controller_, SDL_CONTROLLER_AXIS_LEFTX));
    // Sticks read y down; the game's vertical axis is up (throttle) positive.
    padY = -input_mapping::stickAxis(SDL_GameControllerGetAxis(controller_, SDL_CONTROLLER_AXIS_LEFTY));
    const float throttle =
        input_mapping::stickAxis(SDL_GameControllerGetAxis(controller_, SDL_CONTROLLER_AXIS_TRIGGERRIGHT), 0.05f);
    const float brake =
        input_mapping::stickAxis(SDL_GameControllerGetAxis(controller_, SDL_CONTROLLER_AXIS_TRIGGERLEFT), 0.05f);
    // The triggers act as one axis: throttle 0.8 with brake 0.3 gives 0.5, and equal pulls cancel
    // out. The result then competes with the stick.
    padY = input_mapping::strongest(padY, throttle - brake);
  }
  Input::setAxis("Horizontal", input_mapping::strongest(horizontal_, padX));
  Input::setAxis("Vertical", input_mapping::strongest(vertical_, padY));

  // Mouse axes are this frame's motion; screen y is up, so moving the mouse up is positive.
  Input::setAxis("Mouse X", mouseDx_ * kMouseAxisPerPixel);
  Input::setAxis("Mouse Y", -mouseDy_ * kMouseAxisPerPixel);
  Input::setAxis("Mouse ScrollWheel", wheel_);
  // Cleared once published, so a frame without movement reports 0 instead of repeating the last
  // motion.
  mouseDx_ = mouseDy_ = wheel_ = 0.f;
}

// Tells Input only when the set turns from empty to non-empty or back. Pad B and Start both map to
// "escape" but are stored as "pad:1" and "pad:6", so letting go of one keeps the key down while
// the other is pressed.
void InputLayer::hold(const std::string& key, const std::string& device, bool down) {
  if (key.empty()) return;
  std::set<std::string>& devices = held_[key];
  const bool before = !devices.empty();
  if (down)
    devices.insert(device);
  else
    devices.erase(device);
  if (before != !devices.empty()) Input::setKey(key, !devices.empty());
}

// Empties the holders of all devices, the pad included. With keysDown_ cleared too, a key release
// arriving later is ignored.
void InputLayer::releaseAll() {
  for (auto& [key, devices] : held_)
    if (!devices.empty()) {
      devices.clear();
      Input::setKey(key, false);
    }
  keysDown_.clear();
  if (mouseDown_) {
    mouseDown_ = false;
    // Reuses the last position, so the pointer is released without moving.
    Input::setPointer(Input::pointerX(), Input::pointerY(), false);
  }
}

void InputLayer::pointer(float windowX, float windowY, bool down) {
  // Asked for at each event, because the window can be resized and its units may differ from
  // drawable pixels.
  int ww = 0, wh = 0;
  if (SDL_Window* w = app_.window()) SDL_GetWindowSize(w, &ww, &wh);
  const Vector2 p = input_mapping::windowToScreen(windowX, windowY, ww, wh, drawableWidth_, drawableHeight_);
  Input::setPointer(p.x, p.y, down);
}

void InputLayer::openController(int deviceIndex) {
  // Joysticks SDL has no controller mapping for are left alone.
  if (!SDL_IsGameController(deviceIndex)) return;
  controller_ = SDL_GameControllerOpen(deviceIndex);
  if (!controller_) {
    Log::warning("game controller {} could not be opened: {}", deviceIndex, SDL_GetError());
    return;
  }
  // Kept because later events name the controller by this id, not by the index it was opened with.
  controllerId_ = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(controller_));
  Log::debug("game controller: {}", SDL_GameControllerName(controller_));
}

// One press can report two things: the mapped key, shared with the keyboard through hold(), and
// the button under its SDL name. A button without a mapped key still reports the second.
void InputLayer::controllerButton(int button, bool down) {
  if (const char* key = padKey(button)) hold(key, std::string(kPadPrefix) + std::to_string(button), down);
  const char* name = SDL_GameControllerGetStringForButton(SDL_GameControllerButton(button));
  if (name) Input::setButton(input_mapping::keyName(name), down);
}

}  // namespace qz
