// Registers the game's scenario commands and its UI theme with the engine layer (component
// types register themselves when their files are linked).
#include "app/screen_commands.h"
#include "core/core_scenario_commands.h"
#include "core/game_theme.h"
#include "drift/drift_scenario_commands.h"
#include "gadgets/gadget_scenario_commands.h"
#include "level/controller/level_scenario_commands.h"
#include "presentation/presentation_scenario_commands.h"

namespace qz {

void registerGame() {
  static const bool once = [] {
    installGameTheme();
    registerCoreScenarioCommands();
    registerLevelScenarioCommands();
    registerGadgetScenarioCommands();
    registerPresentationScenarioCommands();
    registerDriftScenarioCommands();
    registerScreenCommands();
    return true;
  }();
  (void)once;
}

}  // namespace qz
