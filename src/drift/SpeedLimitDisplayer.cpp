/*
 * Shows a panel comparing the car's speed with the limit of the zone it has entered. The entry
 * event supplies the car and the target and opens the panel; update then refreshes the bar, its
 * colour and the speed text from that car, and the exit event hides the panel. Until a first entry
 * names a car, update does nothing.
 */
#include "drift/SpeedLimitDisplayer.h"

#include "core/set_active.h"
#include "core/text_formats.h"
#include "drift/NoDriftZone.h"
#include "drift/PlayerManager.h"
#include "drift/drift_rules.h"
#include "platform/engine/world.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_layout.h"
#include "platform/ui/slider.h"
#include "platform/ui/text.h"

namespace qz {

QZ_DESCRIBE(SpeedLimitDisplayer) { SpeedLimitDisplayer::describe(t); }

void SpeedLimitDisplayer::describe(TypeBuilder<SpeedLimitDisplayer>& t) {
  t.field("player", &SpeedLimitDisplayer::player);
  t.field("content", &SpeedLimitDisplayer::content);
  t.field("speedLimitSlider", &SpeedLimitDisplayer::speedLimitSlider);
  t.field("currentSpeedText", &SpeedLimitDisplayer::currentSpeedText);
  t.field("targetSpeedText", &SpeedLimitDisplayer::targetSpeedText);
  t.field("colorb", &SpeedLimitDisplayer::colorb);
  t.field("targetSpeed", &SpeedLimitDisplayer::targetSpeed);
  t.method("CloseInfo", &SpeedLimitDisplayer::CloseInfo);
  t.method("ShowSlider", &SpeedLimitDisplayer::ShowSlider);
}

namespace {

// Cached by Instance() and cleared when that same object is destroyed, so the next call searches
// again.
Ref<SpeedLimitDisplayer> found;

Image* fillOf(const Slider& slider) {
  // A slider without a fill rectangle has no image to tint, so callers must handle null.
  return slider.fillRect ? slider.fillRect->getComponent<Image>() : nullptr;
}

}  // namespace

SpeedLimitDisplayer* SpeedLimitDisplayer::Instance() {
  if (!found) found = World::get().findObjectOfType<SpeedLimitDisplayer>();
  return found.get();
}

void SpeedLimitDisplayer::onEnable() {
  if (const Slider* slider = speedLimitSlider.get())
    if (const Image* fill = fillOf(*slider)) {
      const Color c = fill->color;
      // Starts all five state colours from the fill's present colour and keeps the configured
      // multiplier and fade time.
      colorb = {c, c, c, c, c, colorb.colorMultiplier, colorb.fadeDuration};
    }
  entered_ = NoDriftZone::OnSpeedLimitEntered.subscribe(
      [this](PlayerManager* p, float target) { NoDriftZone_OnRedZoneEntered(p, target); });
  exited_ = NoDriftZone::OnSpeedLimitExited.subscribe([this](PlayerManager* p) { NoDriftZone_OnRedZoneExited(p); });
}

void SpeedLimitDisplayer::onDisable() {
  // Removes the callbacks that captured this; enabling the component again subscribes afresh.
  NoDriftZone::OnSpeedLimitEntered.unsubscribe(entered_);
  NoDriftZone::OnSpeedLimitExited.unsubscribe(exited_);
}

void SpeedLimitDisplayer::onDestroy() {
  if (found.get() == this) found.reset();
}

void SpeedLimitDisplayer::NoDriftZone_OnRedZoneEntered(PlayerManager* _player, float _targetSpeed) {
  // The event names the car, so the panel follows whichever car entered last.
  player = _player;
  targetSpeed = _targetSpeed;
  if (Text* label = targetSpeedText.get()) label->text = drift::plainNumber(_targetSpeed);
  ShowSlider(_targetSpeed);
}

void SpeedLimitDisplayer::NoDriftZone_OnRedZoneExited(PlayerManager*) {
  setActive(content, false);
  if (Slider* slider = speedLimitSlider.get()) slider->setValue(0.f);
}

void SpeedLimitDisplayer::ShowSlider(float sliderValue) {
  setActive(content, true);
  if (Slider* slider = speedLimitSlider.get()) slider->setValue(sliderValue);
}

// Hides the panel only. The subscriptions stay, so the next zone entry opens it again.
void SpeedLimitDisplayer::CloseInfo() { setActive(content, false); }

void SpeedLimitDisplayer::update() {
  const PlayerManager* p = player.get();
  Slider* slider = speedLimitSlider.get();
  if (!p || !slider) return;
  slider->setValue(drift::zoneBar(p->speed, targetSpeed));
  // The colour is chosen from the value read back from the slider, so it matches what the bar
  // holds. It is kept in colorb and also applied to the fill directly.
  colorb.disabledColor = drift::zoneColor(slider->value());
  if (Image* fill = fillOf(*slider)) fill->color = colorb.disabledColor;
  if (Text* label = currentSpeedText.get()) label->text = text::fixed0(p->speed);
}

}  // namespace qz
