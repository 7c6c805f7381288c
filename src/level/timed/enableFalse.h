#pragma once
// Hides its object 2 seconds of game time after each showing (short popups).
#include "platform/engine/component.h"
#include "platform/reflect/reflect.h"

namespace qz {

class enableFalse : public Component {
 public:
  static constexpr float kDelay = 2.f;

  void onEnable() override;

 private:
  Routine hideLater();
};

}  // namespace qz
