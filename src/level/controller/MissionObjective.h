#pragma once
// Writes the current level's objective text into the objective label: before its first frame,
// and whenever the level selection screen asks (through `instance`).
#include <vector>

#include "level/controller/Game_Dialogues.h"
#include "level/controller/Level_Data.h"
#include "platform/engine/world.h"
#include "platform/reflect/reflect.h"

namespace qz {

class MissionObjective : public Component {
 public:
  // The scene-wide single instance, set when created.
  static inline Ref<MissionObjective> instance;

  std::vector<Level_Data> levels;  // indexed by CurrentLevel
  Game_Dialogues Game_Elements;    // supplies objectiveText

  void awake() override;
  void start() override;
  void onDestroy() override;

  // An empty objective leaves the label as it is.
  void activeLevelObjective();

  static void describe(TypeBuilder<MissionObjective>& t);
};

}  // namespace qz
