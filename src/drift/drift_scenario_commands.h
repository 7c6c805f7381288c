#pragma once
// Scenario commands of the drift challenge (PATH is the object of a car's drift scorer):
//   drift PATH CHECK                    holds when CHECK holds now
//   drift PATH wait CHECK [within S]    runs frames until CHECK holds (30 s unless told)
//   drift PATH hold CHECK for S         runs S seconds of frames, failing at the first frame
//                                       CHECK does not hold
//   drift PATH paid COINS               after one banked drift: the saved coins are COINS plus its points
//                                       (truncated) and the scene's tally is a tenth of them
//   drift label PATH PREFIX SUFFIX [>=|== N]
//                                       the active label PATH shows PREFIX, a whole number (at
//                                       least, or exactly, N), SUFFIX; "\n" is a line break
// CHECK is drifting (the car's drifting-now flag), not drifting, or NAME OP VALUE with OP one of
// < <= > >= == and NAME one of points (the drift in progress), total, coins, mp, limit (the
// minimum drift speed), timer (the reset timer), speed.
namespace qz {
void registerDriftScenarioCommands();
}  // namespace qz
