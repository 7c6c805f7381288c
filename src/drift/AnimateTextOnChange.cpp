/*
 * Finds changes by polling: update compares the label with the copy of its text kept from the
 * previous frame. awake takes the resting colour and the first copy, and update refreshes both
 * during the first second. After that, the resting colour is left alone and is what the fade
 * returns to.
 */
#include "drift/AnimateTextOnChange.h"

#include <algorithm>
#include <charconv>

#include "platform/anim/animation.h"
#include "platform/engine/world.h"
#include "platform/ui/text.h"

namespace qz {

QZ_DESCRIBE(AnimateTextOnChange) { AnimateTextOnChange::describe(t); }

void AnimateTextOnChange::describe(TypeBuilder<AnimateTextOnChange>& t) {
  t.field("text", &AnimateTextOnChange::text);
  t.field("anim", &AnimateTextOnChange::anim);
  t.field("changeColorOnChange", &AnimateTextOnChange::changeColorOnChange);
  t.field("changeColorToRedOnLowerValue", &AnimateTextOnChange::changeColorToRedOnLowerValue);
  t.field("permanent", &AnimateTextOnChange::permanent);
  t.field("color", &AnimateTextOnChange::color);
  t.field("defColor", &AnimateTextOnChange::defColor);
  t.field("oldText", &AnimateTextOnChange::oldText);
}

// Everything between the outer spaces must parse: " 42 " gives 42, but "1,200" gives 0 because
// parsing stops at the comma.
float labelNumber(const std::string& text) {
  const size_t from = text.find_first_not_of(' ');
  const size_t to = text.find_last_not_of(' ');
  if (from == std::string::npos) return 0.f;
  float v = 0.f;
  const char* end = text.data() + to + 1;
  const auto [at, ec] = std::from_chars(text.data() + from, end, v);
  return ec == std::errc{} && at == end ? v : 0.f;
}

void AnimateTextOnChange::awake() {
  text = getComponent<Text>();
  anim = getComponent<Animation>();
  if (Text* label = text.get()) {
    defColor = label->color;
    oldText = label->text;
  }
}

void AnimateTextOnChange::update() {
  Text* label = text.get();
  if (!label) return;
  // Texts filled in during the first second become the baseline, without animation or recolouring.
  if (Time::time() < 1.f) {
    defColor = label->color;
    oldText = label->text;
    return;
  }
  const bool changed = label->text != oldText;
  Animation* a = anim.get();
  const bool playing = a && a->isPlaying();
  if (changed) {
    if (a && !playing) a->play();
    // This flag wins over changeColorOnChange: going from 100 to 90 turns the label red, and going
    // from 90 to 100 leaves its colour as it is.
    if (changeColorToRedOnLowerValue) {
      if (labelNumber(label->text) < labelNumber(oldText)) label->color = Color{1, 0, 0, 1};
    } else if (changeColorOnChange) {
      label->color = color;
    }
  } else if (!playing && !permanent) {
    // A 0.02 s frame covers 0.2 of the remaining way; the clamp makes frames of 0.1 s or longer
    // land on the resting colour instead of overshooting.
    label->color = Color::lerp(label->color, defColor, std::clamp(Time::deltaTime() * 10.f, 0.f, 1.f));
  }
  oldText = label->text;
}

}  // namespace qz
