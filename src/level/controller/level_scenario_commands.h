#pragma once
// Scenario commands of level play, so scripts can play a level before the menus exist:
//   level N        sets the level about to be played (QZ_SaveData CurrentLevel, zero-based)
//   level is N     holds when CurrentLevel is N
namespace qz {
void registerLevelScenarioCommands();
}  // namespace qz
