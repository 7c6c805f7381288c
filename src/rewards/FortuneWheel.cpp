/*
 * Spins a wheel to a randomly drawn slot, pays the prize of the selected slot and can pay it once
 * more after a rewarded ad. StartSpin runs spinRoutine, which turns the wheel, then saves the win
 * and starts the count-up and winRoutine. The balance in memory takes the prize later, in payOut,
 * called by winRoutine after its delay or by onDisable if the panel closes first. Light routines
 * are tracked apart from the others, so AnimateWheel can restart them without stopping a payout.
 * awake must run first, as it lays out the ring and loads the balance.
 */
#include "rewards/FortuneWheel.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "ads/ad_flows.h"
#include "core/QZ_SaveData.h"
#include "core/currency.h"
#include "core/pref_keys.h"
#include "core/set_active.h"
#include "menus/QZ_MainMenu.h"
#include "platform/audio/audio_source.h"
#include "platform/engine/game_object.h"
#include "platform/engine/world.h"
#include "platform/math/mathf.h"
#include "platform/math/quaternion.h"
#include "platform/physics2d/rigidbody2d.h"
#include "platform/services/log.h"
#include "platform/services/random.h"
#include "platform/ui/button.h"
#include "platform/ui/plane_view.h"
#include "platform/ui/text.h"
#include "rewards/DotLight.h"
#include "rewards/FortuneWheelConfig.h"
#include "rewards/TimerForSpin.h"
#include "rewards/WheelPart.h"

namespace qz {

QZ_DESCRIBE(FortuneWheel) { FortuneWheel::describe(t); }

void FortuneWheel::describe(TypeBuilder<FortuneWheel>& t) {
  t.field("spinButton", &FortuneWheel::spinButton);
  t.field("coinsText", &FortuneWheel::coinsText);
  t.field("selectedText", &FortuneWheel::selectedText);
  t.field("timer4Spin", &FortuneWheel::timer4Spin);
  t.field("wheelToRotate", &FortuneWheel::wheelToRotate);
  t.field("wheelPartsParent", &FortuneWheel::wheelPartsParent);
  t.field("lightsParent", &FortuneWheel::lightsParent);
  t.field("winParticles", &FortuneWheel::winParticles);
  t.field("backButton", &FortuneWheel::backButton);
  t.field("_selectReward", &FortuneWheel::_selectReward);
  t.field("_coins", &FortuneWheel::_coins);
  t.field("count", &FortuneWheel::count);
  t.field("cost", &FortuneWheel::cost);
  t.field("spinning", &FortuneWheel::spinning);
  t.field("anglePerReward", &FortuneWheel::anglePerReward);
  t.field("anglePerLight", &FortuneWheel::anglePerLight);
  t.field("obj", &FortuneWheel::obj);
  t.field("before2x", &FortuneWheel::before2x);
  t.field("after2x", &FortuneWheel::after2x);
  t.method("StartSpin", &FortuneWheel::StartSpin);
  t.method("watch2X", &FortuneWheel::watch2X);
  t.method("PlayHitClip", &FortuneWheel::PlayHitClip);
  t.method("AnimateWheel", &FortuneWheel::AnimateWheel);
  t.method("doubleCoin", &FortuneWheel::doubleCoin);
}

namespace {

void show(const Ref<Text>& label, const std::string& text) {
  if (Text* t = label.get()) t->text = text;
}

}  // namespace

FortuneWheel* FortuneWheel::Instance() {
  // The lookup is repeated whenever the cached reference is empty. The result can still be null,
  // so callers have to check it.
  if (!_instance) _instance = findObjectOfType<FortuneWheel>();
  return _instance.get();
}

int FortuneWheel::prizeCount() const { return config_ ? int(config_->prizes.size()) : 0; }
int FortuneWheel::prizeOf(int slot) const { return config_ ? config_->prizeOf(slot) : 0; }

// ---- lifecycle ----

void FortuneWheel::awake() {
  instance = this;
  config_ = world().findObjectOfType<FortuneWheelConfig>();
  if (!config_) Log::warning("FortuneWheel: no FortuneWheelConfig in the scene; the wheel pays nothing");
  // Index 0 is the dark picture and index 1 the lit one, as light() picks them; with fewer than
  // two configured, dots keeps its earlier content.
  if (config_ && config_->illuminatiDots.size() >= 2) dots = {config_->illuminatiDots[0], config_->illuminatiDots[1]};
  Coins(readPref(keys::COINS_COUNT));
  if (TimerForSpin* timer = timer4Spin.get()) timer->gameObject().setActive(true);
  spinning = false;

  const int prizes = prizeCount();
  // This is whole-number division, exact only when the prize count divides 360: 12 prizes give 30
  // degrees each.
  anglePerReward = prizes > 0 ? float(360 / prizes) : 0.f;
  wheelParts.clear();
  if (GameObject* parts = wheelPartsParent.get()) {
    std::vector<WheelPart*> found;
    parts->getComponentsInChildren(found, true);
    for (WheelPart* p : found) wheelParts.push_back(p);
  }
  // Part i sits at minus i steps, so turning the wheel by plus i steps brings it to where part 0
  // stood. With 12 prizes, part 3 is at -90 and a wheel angle of 90 cancels it.
  for (int i = 0; i < int(wheelParts.size()) && i < prizes; ++i)
    wheelParts[size_t(i)]->transform().setLocalEulerAngles({0.f, 0.f, -float(i) * anglePerReward});

  // The ring has seven more steps than lights; steps 7 to 13 stay dark.
  lightObjs.clear();
  if (GameObject* lights = lightsParent.get()) {
    std::vector<DotLight*> found;
    lights->getComponentsInChildren(found, true);
    for (DotLight* d : found) lightObjs.push_back(d);
  }
  const int lights = int(lightObjs.size());
  anglePerLight = float(360 / (lights + 7));
  for (int i = 0; i < lights; ++i) {
    // With 17 lights a step is 360 / 24 = 15 degrees: light 6 sits at step 6 (-90), and light 7
    // skips to step 14 (-210).
    const int step = i < 7 ? i : i + 7;
    lightObjs[size_t(i)]->transform().setLocalEulerAngles({0.f, 0.f, -float(step) * anglePerLight});
  }

  audSource.clear();
  // Several sources let quick ticks overlap, because PlayHitClip uses one that is not yet playing.
  for (int i = 0; i < kSoundSources; ++i) {
    auto* source = gameObject().addComponent<AudioSource>();
    source->playOnAwake = false;
    source->loop = false;
    audSource.push_back(source);
  }
}

void FortuneWheel::onEnable() {
  // Hiding the panel ended the light routines; they run again whenever it shows.
  if (!spinning) AnimateWheel(true);
}

void FortuneWheel::onDisable() {
  // Hiding the panel ends the wheel's routines; a prize not yet in the counter goes in now, so
  // the wheel is never left spinning with its win showing.
  if (pendingPayout_) payOut(*pendingPayout_, false);
}

void FortuneWheel::onApplicationPause(bool paused) {
  if (!paused) return;
  writePref(keys::COINS_COUNT, Coins());
  Prefs::flush();
}

void FortuneWheel::onDestroy() {
  // Only the registered wheel clears the reference, so destroying another one leaves it intact.
  if (instance.get() == this) instance.reset();
}

// ---- properties ----

void FortuneWheel::Coins(int value) {
  _coins = value;
  show(coinsText, FortuneWheelConfig::GetValueFormated(value));
}

void FortuneWheel::SelectedReward(int value) {
  // The inner max keeps the upper bound at 0 when there are no prizes; std::clamp requires that it
  // is not below the lower bound. With 12 prizes, 15 becomes 11.
  _selectReward = std::clamp(value, 0, std::max(0, prizeCount() - 1));
  show(selectedText, spinning ? FortuneWheelConfig::GetValueFormated(prizeOf(_selectReward)) : "");
}

// ---- the spin ----

void FortuneWheel::StartSpin() {
  if (spinning) return;
  const int target = Random::range(0, kSlots);
  Log::debug("FortuneWheel: spinning to slot {}", target);
  // The close button comes back when the spin ends; closing mid-spin would lose it.
  setActive(backButton, false);
  AnimateWheel(false);
  const int turns = config_ ? config_->speedMultiplier : 0;
  const float time = config_ ? float(config_->duration) : 0.f;
  // Whole turns are added to the slot's angle: slot 3 at 30 degrees with 5 turns ends at 90 + 1800
  // = 1890.
  startRoutine(spinRoutine(time, anglePerReward * float(target) + 360.f * float(turns)));
}

void FortuneWheel::setWheelAngle(float degrees, bool exact) {
  GameObject* wheel = wheelToRotate.get();
  if (!wheel) return;
  Rigidbody2D* body = wheel->getComponent<Rigidbody2D>();
  if (body && !exact && body->isActiveAndEnabled()) {
    // The body counts whole turns and a transform does not: turn it the short way to the same
    // place, so a spin that starts after another never unwinds the turns before it.
    const float now = body->rotation();
    body->moveRotation(now + Mathf::deltaAngle(now, degrees));
  } else {
    // An exact request goes straight to the transform even when there is a body; so does any angle
    // for a wheel whose body is missing or disabled.
    wheel->transform().setRotation(Quaternion::euler(0.f, 0.f, degrees));
  }
}

Routine FortuneWheel::spinRoutine(float time, float endAngle) {
  spinning = true;
  const float startAngle = wheelToRotate ? wheelToRotate->transform().eulerAngles().z : 0.f;
  // The end angle is absolute, so the resting place doesn't depend on the last spin: from 60 to
  // 1890 the wheel travels 1830 degrees.
  const float delta = endAngle - startAngle;
  float timer = 0.f;
  // A duration of 0 skips the loop, which also avoids dividing by it, and the wheel goes directly
  // to its end angle.
  while (timer < time) {
    const float progress = config_ ? config_->animationCurve.evaluate(timer / time) : timer / time;
    setWheelAngle(startAngle + delta * progress, false);
    timer += Time::deltaTime();
    co_await NextFrame{};
  }
  // The last frame rarely falls exactly on the end time, so the full travel is applied here
  // whatever value the curve reached.
  setWheelAngle(startAngle + delta, true);

  // The prize follows the selected slot, not the one drawn in StartSpin. It is read now because
  // payOut sets the selection back to 0.
  const int won = SelectedReward();
  const int prize = prizeOf(won);
  doubleSlot_ = won;
  // Coins() still excludes the prize here: a balance of 1000 and a prize of 250 count from 1000 to
  // 1250. payOut adds the 250 to the balance itself.
  startRoutine(countUp(coinsText, currency::add(Coins(), prize), Coins()));
  startRoutine(winRoutine(prize));
  writePref(keys::LevelPoints, currency::add(Coins(), prize));
  QZ_SaveData::Instance().addCoins(prize);
  show(before2x, std::to_string(prize));
  if (Button* b = spinButton.get()) b->interactable = true;
  setActive(backButton, true);
  startRoutine(showOfferLater());
}

Routine FortuneWheel::showOfferLater() {
  co_await WaitSeconds{kOfferDelay};
  setActive(obj, true);
}

Routine FortuneWheel::winRoutine(int prize) {
  // Recorded before the wait so that onDisable can still pay if hiding the panel ends this
  // routine.
  pendingPayout_ = prize;
  setActive(winParticles, true);
  co_await WaitSeconds{kWinSeconds};
  payOut(prize, true);
}

void FortuneWheel::payOut(int prize, bool restartLights) {
  // Cleared first, so a later onDisable finds nothing pending and can't pay the same prize again.
  pendingPayout_.reset();
  setActive(winParticles, false);
  // When the panel is being hidden the lights are left alone; onEnable starts them at the next
  // showing, which needs spinning to be false by then.
  if (restartLights) AnimateWheel(true);
  spinning = false;
  if (Button* b = spinButton.get()) b->interactable = Coins() >= cost;
  Coins(currency::add(Coins(), prize));
  // This must follow the clearing of spinning: the setter then blanks the label, whereas during a
  // spin it would show slot 0's prize.
  SelectedReward(0);
}

Routine FortuneWheel::countUp(Ref<Text> label, int target, int start) {
  show(label, std::to_string(start));
  float t = 0.f;
  for (;;) {
    co_await NextFrame{};
    t += Time::deltaTime();
    // The loop stops before the end value, and the line after it writes the exact target. Halfway
    // from 1000 to 1250 the label shows 1125.
    if (t >= kCountUpSeconds) break;
    // Subtracted as floats: two held balances may differ by more than an int holds.
    const float shown = float(start) + (float(target) - float(start)) * std::min(t / kCountUpSeconds, 1.f);
    show(label, FortuneWheelConfig::GetValueFormated(currency::fromReal(std::floor(shown))));
  }
  show(label, FortuneWheelConfig::GetValueFormated(target));
}

// ---- the double ----

void FortuneWheel::watch2X() { showRewardedAdOnce(*this, &FortuneWheel::doubleCoin); }

void FortuneWheel::doubleCoin() {
  // The slot the wheel stopped on: the payout has put the pointer's slot back to 0 by the time a
  // video ends, and reading it then would pay slot 0's prize.
  if (!doubleSlot_) {
    Log::warning("FortuneWheel: no prize to double; nothing paid");
    return;
  }
  const int prize = prizeOf(*doubleSlot_);
  // Forgetting the slot limits the double to one per spin; a second call ends at the warning above
  // until another spin sets it.
  doubleSlot_.reset();
  startRoutine(winRoutine(prize));
  const int doubled = currency::times(Coins(), 2);
  startRoutine(countUp(coinsText, currency::add(Coins(), prize), doubled));
  writePref(keys::LevelPoints, currency::add(doubled, prize));
  QZ_SaveData::Instance().addCoins(prize);
  show(after2x, std::to_string(prize));
  startRoutine(closeAfterDouble());
}

Routine FortuneWheel::closeAfterDouble() {
  co_await WaitSeconds{kCloseAfterDouble};
  setActive(obj, false);
  if (QZ_MainMenu* menu = QZ_MainMenu::instance.get()) menu->ToggleSpinWheeler();
}

// ---- sound ----

void FortuneWheel::PlayHitClip() {
  for (const Ref<AudioSource>& s : audSource) {
    AudioSource* source = s.get();
    // The first idle source plays the tick. If all of them are busy, the tick is dropped and no
    // sounding one is cut off.
    if (!source || source->isPlaying()) continue;
    source->clip = config_ ? config_->tingSound : nullptr;
    if (source->clip) source->play();
    return;
  }
}

// ---- lights ----

void FortuneWheel::light(int i, bool on) {
  // The range check lets the routines run with a ring of any size, even an empty one.
  if (i < 0 || i >= int(lightObjs.size())) return;
  if (DotLight* d = lightObjs[size_t(i)].get())
    if (PlaneSprite* s = d->spRend.get()) s->sprite = dots[on ? 1 : 0];
}

void FortuneWheel::AnimateWheel(bool playAnim) {
  // Only the light routines restart: the spin's own routines (its payout among them) go on.
  for (RoutineHandle h : lightRoutines_) stopRoutine(h);
  lightRoutines_.clear();
  for (int i = 0; i < int(lightObjs.size()); ++i) light(i, false);
  if (playAnim) {
    lightRoutines_.push_back(startRoutine(restingLights()));
  } else {
    // Three chasers start ten lights apart. One whose start lies beyond the ring, such as 20 with
    // 17 lights, goes back to 0 after its first wait.
    for (int first : {0, 10, 20}) lightRoutines_.push_back(startRoutine(spinningChaser(first)));
  }
}

Routine FortuneWheel::restingLights() {
  const int lights = int(lightObjs.size());
  for (;;) {
    // Odd and even lights take turns, for a random number of blinks.
    bool oddOn = true;
    for (;;) {
      // Waiting at the top makes every pass give up the frame, so this endless routine can't hang
      // even with no lights.
      co_await WaitSeconds{0.2f};
      ++count;
      for (int i = 0; i < lights; ++i) light(i, (i % 2 == 1) == oddOn);
      // A new limit is drawn after each blink. Counting from 0, the phase lasts at least 10 blinks
      // and at most 30, with shorter runs more likely than an even draw would give.
      if (count >= Random::range(10, 30)) break;
      oddOn = !oddOn;
    }
    // Then one light runs once round the ring.
    for (int i = 0; i < lights; ++i) {
      // The last blink leaves every other light on; the runner switches each off as it passes, so
      // the ring is dark at the end.
      light(i, true);
      co_await WaitSeconds{0.05f};
      light(i, false);
      co_await WaitSeconds{0.f};
    }
    // count is a member and keeps its value if the routine is stopped, so a phase cut short
    // shortens the next one; a full round starts again from 0.
    count = 0;
  }
}

Routine FortuneWheel::spinningChaser(int first) {
  const int lights = int(lightObjs.size());
  int i = first;
  for (;;) {
    co_await WaitSeconds{0.05f};
    // A pair needs a light after i. With 17 lights the chaser from 0 shows 0 and 1 up to 14 and
    // 15, then finds i = 16 and wraps to 0.
    if (i < lights - 1) {
      light(i, true);
      light(i + 1, true);
      co_await WaitSeconds{0.1f};
      light(i, false);
      light(i + 1, false);
      i += 2;
    } else {
      i = 0;
    }
  }
}

}  // namespace qz
