#pragma once
// Hides its object 3 seconds of game time after each showing (banners that show and go).
#include "platform/engine/component.h"
#include "platform/reflect/reflect.h"

namespace qz {

class autoDisable : public Component {
 public:
  static constexpr float kDelay = 3.f;

  void onEnable() override;

 private:
  Routine hideLater();
};

}  // namespace qz
