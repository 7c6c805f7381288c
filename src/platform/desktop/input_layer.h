#pragma once
// Keyboard, mouse and game controller fed into the Input service, the same one scenario scripts
// drive: keys by their lower-case names, the driving axes, and the mouse as the UI pointer (y
// flipped to the UI's y up), so clicks go through the UI system's own dispatch.
#include <SDL.h>

#include <map>
#include <set>
#include <string>

#include "platform/desktop/desktop_app.h"

namespace qz {

class InputLayer final : public DesktopLayer {
 public:
  explicit InputLayer(DesktopApp& app) : app_(app) {}
  ~InputLayer() override;
  InputLayer(const InputLayer&) = delete;
  InputLayer& operator=(const InputLayer&) = delete;

  bool onEvent(const SDL_Event& event) override;
  void beforeFrame(World& world) override;
  void onResize(int width, int height) override;

 private:
  // One key name can be held by several devices (space bar and pad button): held while any is.
  void hold(const std::string& key, const std::string& device, bool down);
  void releaseAll();
  void pointer(float windowX, float windowY, bool down);
  void openController(int deviceIndex);
  void controllerButton(int button, bool down);

  DesktopApp& app_;
  int drawableWidth_ = 0, drawableHeight_ = 0;
  std::map<std::string, std::set<std::string>> held_;  // key name -> devices holding it
  std::set<SDL_Keycode> keysDown_;                       // so a release we never saw pressed is dropped
  bool mouseDown_ = false;
  float mouseDx_ = 0.f, mouseDy_ = 0.f, wheel_ = 0.f;
  float horizontal_ = 0.f, vertical_ = 0.f;  // eased keyboard axes
  SDL_GameController* controller_ = nullptr;
  SDL_JoystickID controllerId_ = -1;
  bool triedControllers_ = false;
  bool controllersReady_ = false;
  Uint64 lastTicks_ = 0;
};

}  // namespace qz
