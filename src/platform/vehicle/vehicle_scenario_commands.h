#pragma once
// Scenario commands of the car package, for scripts that drive (PATH is a car's object path):
//   car PATH place X Y Z YAW [ROLL]   put the car there, standing still (degrees)
//   car PATH CHECK                    holds when CHECK holds now
//   car PATH wait CHECK [within S] [on road]
//                                     runs frames until CHECK holds (60 s unless told);
//                                     with "on road", fails at the first frame a wheel is off
//                                     the car's road layers
//   car PATH gear matches LABEL until CHECK [within S]
//                                     runs frames until CHECK holds, failing at the first frame
//                                     the text label LABEL does not show the gear engaged
//                                     ("N" in neutral, "R" in reverse, else the gear from 1;
//                                     during a shift, the gear going in)
//   camera PATH clear                 the chase camera on PATH is not inside anything solid
// CHECK is one of: speed|x|y|z|vy|gear OP VALUE (OP: < <= > >=; speed in km/h, vy the body's
// upward speed in m/s, gear from 1), heading DEGREES TOLERANCE (0 along +Z, 90 along +X),
// upright, on road, airborne (no wheel touches the ground).
namespace qz {
void registerVehicleScenarioCommands();
}  // namespace qz
