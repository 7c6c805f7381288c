#pragma once
// When the fortune wheel may spin for free: once, then again 24 hours (universal time) after
// that spin. While the cooldown runs the status labels count down, and a press on the claim
// button offers the video panel instead, whose video buys one spin. The claim moment is stored
// as UTC text ("2030-06-15T12:00:00.000Z") under TimerForWhat + "lastClaimTime".
#include <optional>
#include <string>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/ref.h"
#include "platform/reflect/reflect.h"
#include "platform/services/clock.h"

namespace qz {

class Button;
class FortuneWheel;
class GameObject;
class Text;

class TimerForSpin : public Component {
 public:
  static inline Ref<TimerForSpin> _instance;
  Ref<FortuneWheel> spin;
  std::string TimerForWhat = "Spin";
  bool canClaimReward = false;
  float claimCooldown = 24.f;   // hours between free spins
  float claimDeadLine = 200.f;  // hours after which the stored claim is forgotten
  Ref<Button> ClaimBtn;
  std::vector<Ref<Text>> Status;
  bool isGiveReward = false;
  Ref<GameObject> watchVideoPanal;

  // The stored claim moment; none when the key is missing or empty. Setting none deletes it.
  std::optional<DateTime> lastClaimTime() const;
  void lastClaimTime(std::optional<DateTime> at);

  void awake() override;
  void start() override;
  void onDestroy() override;

  void ClaimReward();
  void watch_video();
  void SpinTemp();
  void UpdateRewardState();
  void UpdateRewardUI();
  void textUpdate(const std::string& status);

  static void describe(TypeBuilder<TimerForSpin>& t);

 private:
  Routine stateLoop();
  void startVideoSpin();
  std::string key() const;
  bool clockBehind_ = false;
};

}  // namespace qz
