#pragma once
// Scenario commands for missions: driving one by the AI driver instead of scripted input, and
// checking where a car was put:
//   drive PATH [KMH]   the player's car follows the route at PATH (a WaypointContainer), at KMH on
//                      the straights (the AI driver's own speed when left out)
//   drive off          the player has the car again
//   near PATH PATH M   holds when the two objects are at most M metres apart
namespace qz {
void registerMissionScenarioCommands();
}  // namespace qz
