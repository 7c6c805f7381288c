#pragma once
// One phone-call mission: the name the call offers, its route in the world, where the car is
// put when the call is accepted, the free-world objects that make way for it and its time.
#include <string>
#include <vector>

#include "platform/engine/game_object.h"
#include "platform/engine/ref.h"
#include "platform/reflect/field_codec.h"

namespace qz {

struct levelsData {
  std::string levelName;                   // shown on the incoming-call panel
  Ref<GameObject> levelObject;             // checkpoints and markers, active only during the mission
  Ref<GameObject> spawnPoint;              // may be absent: the car then starts where it is
  std::vector<Ref<GameObject>> extraObjects;  // hidden while the mission runs
  float missionTime = 0.f;                 // countdown length in seconds
};
QZ_RECORD(levelsData) {
  r.field("levelName", &levelsData::levelName);
  r.field("levelObject", &levelsData::levelObject);
  r.field("spawnPoint", &levelsData::spawnPoint);
  r.field("extraObjects", &levelsData::extraObjects);
  r.field("missionTime", &levelsData::missionTime);
}

}  // namespace qz
