#pragma once
// Scenario commands of the driver and effects:
//   animator PATH NAME true|false   holds when the Animator on PATH has that bool parameter set so
//                                   (the driver's open-hand flags, for one)
namespace qz {
void registerPresentationScenarioCommands();
}  // namespace qz
