#pragma once
// On the mission map's sky: the Night Run mode (stored "Mode" 4) plays the levels at night, so
// the sky turns dark with stars and a moon, the sun light dims to moonlight and the buildings'
// windows light up. Other modes keep the day.
#include "platform/engine/component.h"

namespace qz {

class NightRunSky : public Component {
 public:
  static constexpr int kNightRunMode = 4;

  void awake() override;
};

}  // namespace qz
