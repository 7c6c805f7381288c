/*
 * Decides once a second whether a free spin is available, by comparing the stored claim moment
 * with the UTC clock, and writes the result to the status labels. A press on the claim button acts
 * on that last decision: it either starts the wheel and stores a new claim moment, or offers the
 * video panel. A spin earned by video goes straight to the wheel and bypasses the stored moment.
 */
#include "rewards/TimerForSpin.h"

#include "ads/ad_flows.h"
#include "core/pref_keys.h"
#include "core/set_active.h"
#include "platform/engine/game_object.h"
#include "platform/services/log.h"
#include "platform/ui/button.h"
#include "platform/ui/text.h"
#include "rewards/FortuneWheel.h"
#include "rewards/reward_time.h"

namespace qz {

QZ_DESCRIBE(TimerForSpin) { TimerForSpin::describe(t); }

void TimerForSpin::describe(TypeBuilder<TimerForSpin>& t) {
  t.field("spin", &TimerForSpin::spin);
  t.field("TimerForWhat", &TimerForSpin::TimerForWhat);
  t.field("canClaimReward", &TimerForSpin::canClaimReward);
  t.field("claimCooldown", &TimerForSpin::claimCooldown);
  t.field("claimDeadLine", &TimerForSpin::claimDeadLine);
  t.field("ClaimBtn", &TimerForSpin::ClaimBtn);
  t.field("Status", &TimerForSpin::Status);
  t.field("isGiveReward", &TimerForSpin::isGiveReward);
  t.field("watchVideoPanal", &TimerForSpin::watchVideoPanal);
  t.method("ClaimReward", &TimerForSpin::ClaimReward);
  t.method("watch_video", &TimerForSpin::watch_video);
  t.method("SpinTemp", &TimerForSpin::SpinTemp);
  t.method("UpdateRewardState", &TimerForSpin::UpdateRewardState);
}

std::string TimerForSpin::key() const { return keys::spinLastClaimTime(TimerForWhat).text; }

// Reading can also write, although the method is const: unreadable text is replaced by the current
// moment, so the next read finds a date and the warning does not repeat.
std::optional<DateTime> TimerForSpin::lastClaimTime() const {
  const std::string text = Prefs::getString(key());
  const reward_time::StoredClaim claim = reward_time::readClaim(text);
  if (claim.state == reward_time::StoredClaim::State::Read) return claim.at;
  if (claim.state == reward_time::StoredClaim::State::None) return std::nullopt;
  // Not a date: counting the cooldown from now neither gives a spin nor takes free spins away.
  const DateTime now = Clock::utcNow();
  Log::warning("TimerForSpin: \"{}\" holds \"{}\", not a date; the cooldown counts from now", key(), text);
  Prefs::setString(key(), now.toText());
  return now;
}

void TimerForSpin::lastClaimTime(std::optional<DateTime> at) {
  if (at)
    Prefs::setString(key(), at->toText());
  else
    Prefs::deleteKey(key());
}

// ---- lifecycle ----

void TimerForSpin::awake() { _instance = this; }

void TimerForSpin::onDestroy() {
  if (_instance.get() == this) _instance.reset();
}

void TimerForSpin::start() {
  // The listener holds a Ref and tests it on each press, so it does not rely on a raw pointer to
  // this component.
  if (Button* b = ClaimBtn.get()) b->onClick.addListener([self = Ref<TimerForSpin>(this)] {
      if (TimerForSpin* t = self.get()) t->ClaimReward();
    });
  startRoutine(stateLoop());
}

Routine TimerForSpin::stateLoop() {
  for (;;) {
    UpdateRewardState();
    co_await WaitSeconds{1.f};
  }
}

// ---- the cooldown ----

void TimerForSpin::UpdateRewardState() {
  // Starts from yes, so a missing claim leaves the spin free; only a cooldown still running turns
  // it to no.
  canClaimReward = true;
  if (std::optional<DateTime> last = lastClaimTime()) {
    const DateTime now = Clock::utcNow();
    double elapsed = now.secondsSince(*last) / 3600.0;
    if (reward_time::liesTooFarAhead(*last, now, claimCooldown)) {
      Log::warning("TimerForSpin: the last free spin lies {:.1f} h ahead of the clock; the cooldown counts from now",
                   -elapsed);
      lastClaimTime(now);
      elapsed = 0.0;
    }
    const bool behind = elapsed < 0.0;
    if (behind && !clockBehind_)
      Log::warning("TimerForSpin: the clock reads {:.1f} h before the last free spin; the cooldown runs that much "
                   "longer",
                   -elapsed);
    clockBehind_ = behind;
    // With the default 24 and 200 hours, a claim 10 h old blocks the spin, one 30 h old allows it
    // and stays stored, and one 201 h old allows it and is deleted.
    if (elapsed > claimDeadLine)
      lastClaimTime(std::nullopt);
    else if (elapsed < claimCooldown)
      canClaimReward = false;
  }
  // Comes after the cooldown test because it overrides it: while the flag is set, the spin is free
  // whatever the stored moment says.
  if (isGiveReward) canClaimReward = true;
  UpdateRewardUI();
}

void TimerForSpin::UpdateRewardUI() {
  if (canClaimReward) {
    textUpdate(TimerForWhat);
    return;
  }
  const std::optional<DateTime> last = lastClaimTime();
  // A claim made 10 h ago with a 24 h cooldown leaves 14 h, passed on as 50400 seconds.
  const double left = last ? last->addHours(claimCooldown).secondsSince(Clock::utcNow()) : 0.0;
  textUpdate(reward_time::spinCountdown(left));
}

void TimerForSpin::textUpdate(const std::string& status) {
  for (const Ref<Text>& label : Status)
    if (Text* t = label.get()) t->text = status;
}

// ---- buttons ----

void TimerForSpin::ClaimReward() {
  if (canClaimReward) {
    if (Button* b = ClaimBtn.get()) b->interactable = false;
    Log::debug("Reward Spin Ab");
    if (FortuneWheel* wheel = spin.get()) wheel->StartSpin();
    // Both the flag and the new claim moment must be in place before the state is refreshed. With
    // the flag still set, the refresh would declare the spin free again and the labels would not
    // start counting down.
    isGiveReward = false;
    lastClaimTime(Clock::utcNow());
    UpdateRewardState();
    return;
  }
  Log::debug("Reward Spin");
  // The video panel opens only while this preference is 0, the value SpinTemp writes back.
  if (readPref(keys::Hidebtn) == 0) setActive(watchVideoPanal, true);
}

void TimerForSpin::watch_video() { showRewardedAdOnce(*this, &TimerForSpin::startVideoSpin); }

// The video's spin: on the wheel, and nothing stored (a video spin leaves the cooldown alone).
void TimerForSpin::startVideoSpin() {
  if (FortuneWheel* wheel = spin.get()) wheel->StartSpin();
}

void TimerForSpin::SpinTemp() { writePref(keys::Hidebtn, 0); }

}  // namespace qz
