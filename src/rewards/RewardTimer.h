#pragma once
// The seven-day reward calendar: one slot a day, claimed in order, each paying 100 coins that a
// rewarded video doubles; after the seventh the calendar starts over. The next slot opens 24
// hours after the last claim (missed days neither break the streak nor pay more), and a
// countdown shows the time left. State lives in the preference store; the panel is a canvas
// shown and hidden through its enabled flag, so the calendar keeps counting while hidden.
//
// The last claim is stored as the local date and time with its offset from UTC
// ("2030-06-15T14:00:00.000+02:00"), and the 24 hours are measured between moments, so a change
// of time zone or summer time neither shortens nor stretches the wait.
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/ref.h"
#include "platform/reflect/reflect.h"
#include "platform/services/clock.h"

namespace qz {

class Canvas;
class GameObject;
class Text;

class RewardTimer : public Component {
 public:
  static constexpr int kSlots = 7;
  static constexpr int kSlotCoins = 100;
  static constexpr double kSlotSeconds = 86400.0;

  static inline Ref<RewardTimer> Instance;

  Ref<Canvas> rewardPanel;
  Ref<GameObject> congratesPanel;  // child 0: the claimed message; child 1: the offer to double
  std::vector<Ref<GameObject>> ClaimBtns;
  std::vector<Ref<GameObject>> readyReward;
  std::vector<Ref<GameObject>> Claimed;
  float timeRemaining = 0.f;
  Ref<Text> timeText;
  Ref<GameObject> loading;
  DateTime LastClaimed;
  DateTime oldDate = earliest();
  int currentReward = 0;

  void awake() override;
  void start() override;
  void fixedUpdate() override;
  void onDestroy() override;

  // ---- buttons ----
  void ClaimReward(int i);
  void DoubleReward();
  void NotWantDoubleReward();
  void come();
  void back();
  // ---- the video's reward, the delayed close and the advert hooks ----
  void DoubleTheReward();
  void delay1();
  void ShowAd();
  void LoadAd() {}

  // The countdown text (`DisplayTime`).
  static std::string DisplayTime(float timeToDisplay);
  static DateTime earliest() { return DateTime::fromUtc(1, 1, 1); }

  static void describe(TypeBuilder<RewardTimer>& t);

 private:
  void Check();
  // What the store says about the last claim, mended when it cannot be right.
  void readLastClaim();
  // Makes "lastClaimedDay" a slot index again when it is not one.
  void mendCurrentDay();
  void openSlot(int day);
  void claimedMessage(bool shown);
  Routine offerDoubleLater();
  void storeClaim(DateTime now);
  bool isTheInstance() const { return Instance.get() == this; }

  bool doublePaid_ = true;  // nothing to double until a claim
  bool clockBehind_ = false;
};

}  // namespace qz
