#pragma once
// On the mission map's sky: the Night Run mode (stored "Mode" 4) plays the levels at night, so
// the sky turns dark with stars and a moon, the sun light dims to moonlight and the buildings'
// windows light up, and the cars switch their `lamps` on (headlamps lighting the road ahead,
// red rear lamps). Other modes keep the day.
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/ref.h"

namespace qz {

class NightRunSky : public Component {
 public:
  static constexpr int kNightRunMode = 4;

  std::vector<Ref<GameObject>> lamps;

  void awake() override;
};

}  // namespace qz
