#pragma once
// Scenario commands of the game's core, for scripts that drive the real scenes:
//   destroy PATH           destroys the object at PATH at the end of the next frame (runs it)
//   sound master VALUE     holds when the listener's master volume is VALUE
//   pose PATH at VIEW      holds when the object at PATH stands where VIEW does, turned as it is
//                          (within 1 cm and half a degree): a camera that has reached its view
//   pose PATH near TARGET METRES
//                          holds when the object at PATH is within METRES of TARGET (a car that
//                          came to rest at the end of its route)
namespace qz {
void registerCoreScenarioCommands();
}  // namespace qz
