#pragma once
// Hides its object `time` seconds of game time after each showing.
#include "platform/engine/component.h"
#include "platform/reflect/reflect.h"

namespace qz {

class DisableAfterTime : public Component {
 public:
  float time = 0.f;

  void onEnable() override;

  static void describe(TypeBuilder<DisableAfterTime>& t);

 private:
  Routine hideLater();
};

}  // namespace qz
