#pragma once
// What the fortune wheel pays and how it looks and turns: one per wheel scene, found by the
// wheel as the first active one.
#include <string>
#include <vector>

#include "platform/engine/component.h"
#include "platform/math/animation_curve.h"
#include "platform/reflect/reflect.h"
#include "platform/ui/sprite.h"

namespace qz {

struct AudioClip;

class FortuneWheelConfig : public Component {
 public:
  std::vector<int> prizes = std::vector<int>(8, 0);  // coins per slot, in slot order
  const AudioClip* tingSound = nullptr;              // the peg tick
  int speedMultiplier = 0;                           // whole extra turns per spin
  int duration = 0;                                  // spin time, seconds
  std::vector<const Sprite*> illuminatiDots = {nullptr, nullptr};  // light images: off, on
  AnimationCurve animationCurve;                     // spin progress against time, both 0..1

  void awake() override;

  // "{0:n0}": 1300 -> "1,300".
  static std::string GetValueFormated(int val);
  // The prize of a slot; 0 for one the wheel does not have.
  int prizeOf(int slot) const;

  static void describe(TypeBuilder<FortuneWheelConfig>& t);
};

}  // namespace qz
