// Registers the game's scenario commands with the engine layer (component types register
// themselves when their files are linked).
#include "core/core_scenario_commands.h"
#include "gadgets/gadget_scenario_commands.h"
#include "level/controller/level_scenario_commands.h"

namespace qz {

void registerGame() {
  static const bool once = [] {
    registerCoreScenarioCommands();
    registerLevelScenarioCommands();
    registerGadgetScenarioCommands();
    return true;
  }();
  (void)once;
}

}  // namespace qz
