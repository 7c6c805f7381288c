/*
 * Publishes the wheel's settings to reflection under fixed names, defines the two light sprites
 * when the component wakes, and answers what a slot pays.
 */
#include "rewards/FortuneWheelConfig.h"

#include "core/text_formats.h"
#include "platform/audio/audio_clip.h"

namespace qz {

QZ_DESCRIBE(FortuneWheelConfig) { FortuneWheelConfig::describe(t); }

void FortuneWheelConfig::describe(TypeBuilder<FortuneWheelConfig>& t) {
  t.field("prizes", &FortuneWheelConfig::prizes);
  t.field("tingSound", &FortuneWheelConfig::tingSound);
  t.field("speedMultiplier", &FortuneWheelConfig::speedMultiplier);
  t.field("duration", &FortuneWheelConfig::duration);
  t.field("illuminatiDots", &FortuneWheelConfig::illuminatiDots);
  t.field("animationCurve", &FortuneWheelConfig::animationCurve);
}

// The rim lights' two pictures, for scenes that name them.
void FortuneWheelConfig::awake() {
  Sprites::define("wheel_light_off", "", Color{0.35f, 0.22f, 0.12f, 1.f});
  Sprites::define("wheel_light_on", "", Color{1.f, 0.9f, 0.45f, 1.f});
}

std::string FortuneWheelConfig::GetValueFormated(int val) { return text::grouped(val); }

// The list may be shorter than the wheel's twelve slots: with the default eight entries, slot 9
// fails the bound and gives 0 instead of reading past the end.
int FortuneWheelConfig::prizeOf(int slot) const {
  return slot >= 0 && slot < int(prizes.size()) ? prizes[size_t(slot)] : 0;
}

}  // namespace qz
