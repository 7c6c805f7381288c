#pragma once
// The options panel: driving control scheme, speed unit, engine quality, six effect switches and
// two volume sliders. Settings go to the preference store (the scheme and the unit also to the
// car package) and every change raises OnOptionsChanged for whatever applies them. The unit is
// also put back when the game starts, so the dashboard keeps the player's choice.
#include <functional>

#include "core/options_changed.h"
#include "platform/engine/event.h"
#include "platform/engine/world.h"
#include "platform/reflect/reflect.h"
#include "platform/ui/slider.h"
#include "platform/ui/toggle.h"

namespace qz {

class OptionsManager : public Component {
 public:
  // The cached instance, filled with the first one in the scene when missing.
  static OptionsManager* Instance();

  Ref<Toggle> touch, tilt, joystick;
  Ref<Toggle> kmh, mph;  // speed unit; may be missing
  Ref<Toggle> low, med, high;
  // Each may be missing.
  Ref<Toggle> bloom, lensflare, motionBlur, ambientOcclusion, antiAliasing, shadows;
  Ref<Toggle> fpsDisplay;  // the frames-per-second read-out in play; may be missing
  Ref<Slider> masterVolume, musicVolume;

  static Subscription subscribe(std::function<void()> handler) { return OnOptionsChanged.subscribe(std::move(handler)); }
  static void unsubscribe(Subscription id) { OnOptionsChanged.unsubscribe(id); }

  void onEnable() override;
  void onDestroy() override;

  // Each gets the scene object of the widget that was used.
  void SetControllerType(GameObject* toggle);
  void SetSpeedUnit(GameObject* toggle);  // "KMH" or "MPH"
  void SetQuality(GameObject* toggle);
  void SetLensFlare(GameObject* toggle);
  void SetBloom(GameObject* toggle);
  void SetMotionBlur(GameObject* toggle);
  void SetAO(GameObject* toggle);
  void SetAntiAliasing(GameObject* toggle);
  void SetShadows(GameObject* toggle);
  void SetFpsDisplay(GameObject* toggle);
  void SetMasterVolume(GameObject* slider);
  void SetMusicVolume(GameObject* slider);
  void QuitGame();

  // Hands the stored speed unit to the car package (the shipped one stays when none is stored).
  static void applyStoredSpeedUnit();

  static void describe(TypeBuilder<OptionsManager>& t);

 private:
  static inline Ref<OptionsManager> _instance;
  static inline Event<>& OnOptionsChanged = optionsChanged;

  static void raiseChanged();
  // A toggle that was on is only switched off; true when the handler should go on.
  static bool offWhenOn(Toggle* toggle);
  static void set(const Ref<Toggle>& toggle, bool on);
};

}  // namespace qz
