#pragma once
// The speed-zone widget of the HUD: inside a zone it shows the zone's speed and a bar of the
// car's speed against it, red at a standstill through to green at the zone's speed.
#include <string_view>

#include "platform/engine/component.h"
#include "platform/engine/event.h"
#include "platform/engine/game_object.h"
#include "platform/engine/ref.h"
#include "platform/math/color.h"
#include "platform/reflect/reflect.h"

namespace qz {

class PlayerManager;
class Slider;
class Text;

// A slider's colours by state. Our sliders draw their fill in one colour, so the widget keeps
// the set itself and paints the fill with the colour a non-interactable slider shows.
struct SliderColors {
  Color normalColor = Color::white();
  Color highlightedColor = Color::white();
  Color pressedColor = Color::white();
  Color selectedColor = Color::white();
  Color disabledColor = Color::white();
  float colorMultiplier = 1.f;
  float fadeDuration = 0.1f;
};
QZ_RECORD(SliderColors) {
  r.field("normalColor", &SliderColors::normalColor);
  r.field("highlightedColor", &SliderColors::highlightedColor);
  r.field("pressedColor", &SliderColors::pressedColor);
  r.field("selectedColor", &SliderColors::selectedColor);
  r.field("disabledColor", &SliderColors::disabledColor);
  r.field("colorMultiplier", &SliderColors::colorMultiplier);
  r.field("fadeDuration", &SliderColors::fadeDuration);
}

class SpeedLimitDisplayer : public Component {
 public:
  // The first active displayer of the scene, found on first use.
  static SpeedLimitDisplayer* Instance();

  Ref<PlayerManager> player;
  Ref<GameObject> content;
  Ref<Slider> speedLimitSlider;
  Ref<Text> currentSpeedText;
  Ref<Text> targetSpeedText;
  SliderColors colorb;
  float targetSpeed = 0.f;

  void onEnable() override;
  void onDisable() override;
  void onDestroy() override;
  void update() override;

  void NoDriftZone_OnRedZoneEntered(PlayerManager* _player, float _targetSpeed);
  void NoDriftZone_OnRedZoneExited(PlayerManager* player);
  void ShowSlider(float sliderValue);
  void CloseInfo();

  static void describe(TypeBuilder<SpeedLimitDisplayer>& t);

 private:
  Subscription entered_ = 0, exited_ = 0;
};

}  // namespace qz
