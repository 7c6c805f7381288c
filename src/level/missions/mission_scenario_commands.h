#pragma once
// Scenario commands for driving missions by the AI driver instead of scripted input:
//   drive PATH [KMH]   the player's car follows the route at PATH (a WaypointContainer), at KMH on
//                      the straights (the AI driver's own speed when left out)
//   drive off          the player has the car again
namespace qz {
void registerMissionScenarioCommands();
}  // namespace qz
