#pragma once
// Scenario commands for the gadgets, which put things in front of other things, some of them
// picked at random:
//   random seed N                      reseeds the game's random source, so the next pick is
//                                      the same whatever ran before
//   placed PATH ahead of REF MIN MAX   PATH stands MIN..MAX metres in front of REF (along REF's
//                                      heading, flat) and at most 0.1 m to its side
//   placed PATH mark                   remembers where PATH stands now
//   placed PATH unmoved                holds when PATH stands where it was marked (within 1 mm)
//   placed PATH at mark OTHER          holds when PATH stands within 0.1 m of where OTHER was
//                                      marked
//   placed PATH moved MIN              holds when PATH stands MIN metres or more from its mark
//   placed PATH gone                   holds when there is no object at PATH
//   animator PATH NAME true|false      the animator bool NAME on PATH is as given
//   held PATH true|false               the driving HUD button at PATH is held down or not
//   traffic PATH for S                 runs S seconds in which every traffic car under PATH stays
//                                      on its lane and over a road, 5 m or more from the others,
//                                      and drives at its speed between jump-backs
//   traffic PATH place X Y Z YAW       takes the traffic car at PATH off its lane and puts it
//                                      there, to drive straight on
namespace qz {
void registerGadgetScenarioCommands();
}  // namespace qz
