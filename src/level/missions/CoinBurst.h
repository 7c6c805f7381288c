#pragma once
// The coin effect of a mission checkpoint: pays its coins into the save data as it appears (the
// HUD's coin counter follows the save data), then flies its coin from where it starts to the
// counter and removes itself. It runs on real time, so it also finishes behind a slowed panel.
//
// Scene fields to set: `coins` (shown as "+N" in `label`), the `flyer` that moves and `flyTo`,
// the anchor it ends at.
#include "platform/engine/component.h"
#include "platform/engine/ref.h"
#include "platform/math/vector2.h"
#include "platform/reflect/reflect.h"

namespace qz {

class RectLayout;
class Text;

class CoinBurst : public Component {
 public:
  int coins = 50;
  Ref<Text> label;
  Ref<RectLayout> flyer;
  Vector2 flyTo{0.5f, 1.f};
  float lifetime = 1.f;  // seconds of real time

  void awake() override;
  void update() override;

  static void describe(TypeBuilder<CoinBurst>& t);

 private:
  Vector2 from_{};
  float age_ = 0.f;
};

}  // namespace qz
