#pragma once
// Scenario commands of the game's core, for scripts that drive the real scenes:
//   destroy PATH           destroys the object at PATH at the end of the next frame (runs it)
//   sound master VALUE     holds when the listener's master volume is VALUE
namespace qz {
void registerCoreScenarioCommands();
}  // namespace qz
