/*
 * Measures, on each fixed update, the time from the stored claim to the UTC clock, and opens one
 * slot when a whole day has passed. Progress lives in preferences: the claim moment, the current
 * slot, a claimed flag per slot, and clicked, which marks a slot after the first as opened but
 * unclaimed. ClaimReward pays, stores the moment the next wait counts from and allows one
 * doubling, which the video's callback pays. The stored claim must be read before the first Check,
 * because oldDate starts at year 1 and would make a slot due at once.
 */
#include "rewards/RewardTimer.h"

#include <cmath>

#include "ads/ad_flows.h"
#include "core/QZ_SaveData.h"
#include "core/currency.h"
#include "core/pref_keys.h"
#include "core/set_active.h"
#include "platform/engine/game_object.h"
#include "platform/engine/world.h"
#include "platform/services/log.h"
#include "platform/ui/canvas.h"
#include "platform/ui/text.h"
#include "rewards/reward_time.h"

namespace qz {

QZ_DESCRIBE(RewardTimer) { RewardTimer::describe(t); }

void RewardTimer::describe(TypeBuilder<RewardTimer>& t) {
  t.field("rewardPanel", &RewardTimer::rewardPanel);
  t.field("congratesPanel", &RewardTimer::congratesPanel);
  t.field("ClaimBtns", &RewardTimer::ClaimBtns);
  t.field("readyReward", &RewardTimer::readyReward);
  t.field("Claimed", &RewardTimer::Claimed);
  t.field("timeRemaining", &RewardTimer::timeRemaining);
  t.field("timeText", &RewardTimer::timeText);
  t.field("loading", &RewardTimer::loading);
  t.field("currentReward", &RewardTimer::currentReward);
  t.method("ClaimReward", &RewardTimer::ClaimReward);
  t.method("DoubleReward", &RewardTimer::DoubleReward);
  t.method("NotWantDoubleReward", &RewardTimer::NotWantDoubleReward);
  t.method("come", &RewardTimer::come);
  t.method("back", &RewardTimer::back);
  t.method("DoubleTheReward", &RewardTimer::DoubleTheReward);
  t.method("delay1", &RewardTimer::delay1);
  t.method("ShowAd", &RewardTimer::ShowAd);
  t.method("LoadAd", &RewardTimer::LoadAd);
}

namespace {

// An index outside the list yields one shared empty reference. It is static because the function
// returns by reference, and a local would be gone by then.
const Ref<GameObject>& slot(const std::vector<Ref<GameObject>>& list, int i) {
  static const Ref<GameObject> none;
  return i >= 0 && i < int(list.size()) ? list[size_t(i)] : none;
}

bool dayClaimed(int day) { return readPref(keys::calendarDay(day)) == 1; }

// A new week: every slot unclaimed, the first one next.
void restartWeek() {
  // Neither the claim moment nor clicked is touched here, so after a seventh claim the new first
  // slot still waits its full day.
  writePref(keys::lastClaimedDay, 0);
  for (int day = 0; day < RewardTimer::kSlots; ++day) writePref(keys::calendarDay(day), 0);
}

void showPanel(const Ref<Canvas>& canvas, bool on) {
  if (Canvas* c = canvas.get()) c->setEnabled(on);
}

}  // namespace

std::string RewardTimer::DisplayTime(float timeToDisplay) { return reward_time::calendarCountdown(timeToDisplay); }

void RewardTimer::awake() { Instance = this; }

void RewardTimer::onDestroy() {
  // If another calendar has registered itself since, its entry must stay.
  if (isTheInstance()) Instance.reset();
}

void RewardTimer::start() {
  readLastClaim();
  Check();
  // A slot opened in an earlier launch and not claimed then is offered again, and the calendar
  // opens by itself.
  const int day = readPref(keys::lastClaimedDay);
  // Needed besides Check, which returns before openSlot while clicked is 1 and so would leave an
  // already opened slot's button as the scene loaded it.
  if (day < kSlots && std::floor(Clock::utcNow().secondsSince(oldDate) / kSlotSeconds) >= 1) {
    openSlot(day);
    showPanel(rewardPanel, true);
    if (Text* t = timeText.get()) t->setEnabled(false);
  }
  for (int d = 0; d < kSlots; ++d)
    if (dayClaimed(d)) setActive(slot(Claimed, d), true);
}

void RewardTimer::fixedUpdate() { Check(); }

// ---- the slot check ----

void RewardTimer::readLastClaim() {
  const std::string text = readPref(keys::LastClaimed);
  const reward_time::StoredClaim claim = reward_time::readClaim(text);
  // With no stored claim neither branch runs and oldDate stays at year 1, so a new player's first
  // slot is due immediately.
  if (claim.state == reward_time::StoredClaim::State::Read) {
    oldDate = LastClaimed = claim.at;
  } else if (claim.state == reward_time::StoredClaim::State::Unreadable) {
    Log::warning("RewardTimer: \"LastClaimed\" holds \"{}\", not a date; the calendar counts from now", text);
    storeClaim(Clock::utcNow());
  }
}

void RewardTimer::mendCurrentDay() {
  const int day = readPref(keys::lastClaimedDay);
  if (day >= 0 && day < kSlots) return;
  // Finds the highest claimed slot. With slots 0 to 2 claimed, clicked at 1 gives slot 3, already
  // open; clicked at 0 gives 2, and Check moves on to 3 when the day is over.
  int last = -1;
  for (int d = 0; d < kSlots; ++d)
    if (dayClaimed(d)) last = d;
  if (last == kSlots - 1) {
    restartWeek();
    Log::warning("RewardTimer: \"lastClaimedDay\" held {} after a full week; the calendar starts again at slot 0", day);
    return;
  }
  // The slot after the last claimed one, or that one itself when the next is already open.
  const int mended = last < 0 ? 0 : last + (readPref(keys::clicked) == 1 ? 1 : 0);
  writePref(keys::lastClaimedDay, mended);
  Log::warning("RewardTimer: \"lastClaimedDay\" held {}, not a slot; the calendar goes on at slot {}", day, mended);
}

void RewardTimer::Check() {
  mendCurrentDay();
  const DateTime now = Clock::utcNow();
  double elapsed = now.secondsSince(oldDate);
  // A claim 30 h ahead of the clock is replaced by the present moment, while one 5 h ahead is kept
  // and makes the wait 29 h.
  if (elapsed < -kSlotSeconds) {
    // Further ahead than a clock set back within a day explains: counting from the stored claim
    // would lock the calendar for as long, so it counts from now.
    Log::warning("RewardTimer: the last claim lies {:.1f} h ahead of the clock; the calendar counts from now",
                 -elapsed / 3600.0);
    storeClaim(now);
    elapsed = 0.0;
  }
  const bool behind = elapsed < 0.0;
  // Check runs many times a second, so the flag limits the warning to once for each stretch with
  // the clock behind.
  if (behind && !clockBehind_)
    Log::warning("RewardTimer: the clock reads {:.1f} h before the last claim; the next slot opens 24 h after it",
                 -elapsed / 3600.0);
  clockBehind_ = behind;

  timeRemaining = float(kSlotSeconds - elapsed);
  if (timeRemaining > 0.f) {
    // This does not add up over calls, because the value is worked out afresh from the clock each
    // time: a claim 20 h old starts from 14400 s.
    timeRemaining -= Time::deltaTime();
    if (Text* t = timeText.get()) t->text = DisplayTime(timeRemaining);
  }
  const bool due = std::floor(elapsed / kSlotSeconds) >= 1;  // a whole day; never when negative

  // Until slot 0 is claimed the stored index already names the slot to open, so it is not moved
  // on.
  if (!dayClaimed(0)) {
    if (due) openSlot(readPref(keys::lastClaimedDay));
    return;
  }
  if (!due) return;
  timeRemaining = 0.f;
  // The slot is open and waiting. Without this return each later call would step the index again
  // and skip unclaimed days.
  if (readPref(keys::clicked) == 1) return;
  const int day = readPref(keys::lastClaimedDay) + 1;
  if (day >= kSlots) {
    // Only a store edited by hand gets here: the seventh claim starts the next week itself.
    Log::warning("RewardTimer: the week ended without starting again; the calendar starts again at slot 0");
    restartWeek();
    openSlot(0);
    return;
  }
  writePref(keys::lastClaimedDay, day);
  openSlot(day);
  writePref(keys::clicked, 1);
}

void RewardTimer::openSlot(int day) {
  setActive(slot(ClaimBtns, day), true);
  setActive(slot(readyReward, day), true);
}

void RewardTimer::storeClaim(DateTime now) {
  oldDate = LastClaimed = now;
  writePref(keys::LastClaimed, now.toTextWithOffset(Clock::localHourOffset()));
}

// ---- buttons ----

void RewardTimer::ClaimReward(int i) {
  if (i < 0 || i >= kSlots) {
    Log::warning("RewardTimer: there is no slot {}; nothing claimed", i);
    return;
  }
  const GameObject* button = slot(ClaimBtns, i).get();
  // The active button is what marks a slot as open. A claim hides it at the end, so a second press
  // for the same slot pays nothing.
  if (!button || !button->activeSelf()) {
    Log::warning("RewardTimer: slot {} is not open; nothing claimed", i);
    return;
  }
  writePref(keys::calendarDay(i), 1);
  setActive(slot(readyReward, i), false);
  setActive(slot(Claimed, i), true);
  writePref(keys::clicked, 0);
  const DateTime now = Clock::utcNow();
  storeClaim(now);
  if (Text* t = timeText.get()) t->setEnabled(true);
  timeRemaining = 10.f;
  // Checks the stored index, which Check set to 6 on opening the last slot. The restart also
  // clears the claimed flag written above, so it has to come after that write.
  if (readPref(keys::lastClaimedDay) >= kSlots - 1)
    restartWeek();
  else
    writePref(keys::lastClaimedDay, i);
  setActive(slot(ClaimBtns, i), false);

  setActive(congratesPanel, true);
  claimedMessage(true);
  currentReward = kSlotCoins;
  doublePaid_ = false;
  QZ_SaveData::Instance().addCoins(currentReward);
  startRoutine(offerDoubleLater());
}

Routine RewardTimer::offerDoubleLater() {
  co_await WaitSeconds{2.f};
  claimedMessage(false);
}

// The claim panel shows either the claimed message (child 0) or the offer to double (child 1).
void RewardTimer::claimedMessage(bool shown) {
  GameObject* panel = congratesPanel.get();
  if (!panel) return;
  Transform& t = panel->transform();
  if (t.childCount() > 0) t.child(0).gameObject().setActive(shown);
  if (t.childCount() > 1) t.child(1).gameObject().setActive(!shown);
}

void RewardTimer::DoubleReward() {
  showRewardedAdOnce(*this, &RewardTimer::DoubleTheReward);
  checkSceneInterstitial(world());
}

void RewardTimer::DoubleTheReward() {
  if (doublePaid_) {
    Log::warning("RewardTimer: this claim was doubled already; nothing more paid");
    return;
  }
  doublePaid_ = true;
  // Only the added half is paid, since the claim itself already paid the rest: 100 becomes 200,
  // and 200 / 2 = 100 more coins go out.
  currentReward = currency::times(currentReward, 2);
  QZ_SaveData::Instance().addCoins(currentReward / 2);
  claimedMessage(true);
  invoke("delay1", 2.f);
}

void RewardTimer::delay1() {
  setActive(congratesPanel, false);
  setActive(loading, true);
  showPanel(rewardPanel, false);
}

void RewardTimer::NotWantDoubleReward() { delay1(); }

void RewardTimer::come() { showPanel(rewardPanel, true); }
void RewardTimer::back() { showPanel(rewardPanel, false); }
void RewardTimer::ShowAd() { setActive(loading, true); }

}  // namespace qz
