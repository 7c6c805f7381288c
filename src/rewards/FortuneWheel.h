#pragma once
// The fortune wheel, a panel of the main menu: twelve prize slots that spin with an easing curve
// to a random slot, pegs that strike the pointer (through the 2D physics) and tick, and a ring
// of lights that blinks at rest and runs while the wheel turns. The slot under the pointer pays
// into the player's coins; a rewarded video pays it once more. The wheel keeps its own coin
// counter ("COINS_COUNT", saved when the app pauses) and writes a points total ("LevelPoints").
// Spins come from the spin cooldown timer: a free one a day, or one per video.
//
// Turning: with a Rigidbody2D on the turning wheel, the wheel is turned through it, so the pegs
// carry real speed into their contacts; without one its transform is set.
#include <optional>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/ref.h"
#include "platform/reflect/reflect.h"
#include "platform/ui/sprite.h"

namespace qz {

class AudioSource;
class Button;
class DotLight;
class FortuneWheelConfig;
class GameObject;
class Text;
class TimerForSpin;
class WheelPart;

class FortuneWheel : public Component {
 public:
  static constexpr int kSlots = 12;        // the wheel's slots, whatever the prize list holds
  static constexpr int kSoundSources = 5;  // peg ticks that may overlap
  static constexpr float kCountUpSeconds = 1.5f;
  static constexpr float kWinSeconds = 2.5f;
  static constexpr float kOfferDelay = 1.5f;
  static constexpr float kCloseAfterDouble = 1.f;

  static inline Ref<FortuneWheel> instance;
  Ref<Button> spinButton;
  Ref<Text> coinsText;
  Ref<Text> selectedText;
  Ref<TimerForSpin> timer4Spin;
  Ref<GameObject> wheelToRotate;
  Ref<GameObject> wheelPartsParent;
  Ref<GameObject> lightsParent;
  Ref<GameObject> winParticles;
  Ref<GameObject> backButton;
  int _selectReward = 0;
  int _coins = 0;
  int count = 0;
  int cost = 300;
  std::vector<Ref<AudioSource>> audSource;
  std::vector<Ref<WheelPart>> wheelParts;
  std::vector<Ref<DotLight>> lightObjs;
  std::vector<const Sprite*> dots = {nullptr, nullptr};
  bool spinning = false;
  float anglePerReward = 0.f;
  float anglePerLight = 0.f;
  Ref<GameObject> obj;
  Ref<Text> before2x;
  Ref<Text> after2x;

  // The first active wheel, looked up on first use.
  static FortuneWheel* Instance();

  void awake() override;
  void onEnable() override;
  void onDisable() override;
  void onApplicationPause(bool paused) override;
  void onDestroy() override;

  void StartSpin();
  void watch2X();
  void PlayHitClip();
  void AnimateWheel(bool playAnim);
  // The reward of watch2X's video.
  void doubleCoin();

  int Coins() const { return _coins; }
  void Coins(int value);
  int SelectedReward() const { return _selectReward; }
  void SelectedReward(int value);
  int prizeCount() const;

  static void describe(TypeBuilder<FortuneWheel>& t);

 private:
  Routine spinRoutine(float time, float endAngle);
  Routine winRoutine(int prize);
  Routine countUp(Ref<Text> label, int target, int start);
  Routine showOfferLater();
  Routine closeAfterDouble();
  Routine restingLights();
  Routine spinningChaser(int first);
  void payOut(int prize, bool restartLights);
  void setWheelAngle(float degrees, bool exact);
  void light(int i, bool on);
  int prizeOf(int slot) const;

  static inline Ref<FortuneWheel> _instance;
  const FortuneWheelConfig* config_ = nullptr;
  std::vector<RoutineHandle> lightRoutines_;
  // The slot the last spin stopped on, until its double is paid.
  std::optional<int> doubleSlot_;
  // The prize of a win whose payout to the wheel's counter is still to come.
  std::optional<int> pendingPayout_;
};

}  // namespace qz
