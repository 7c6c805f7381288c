#pragma once
// One mission level of a gameplay scene: its root object, where the car starts, the spoken and
// written objective, the optional countdown and the reward.
#include <string>

#include "platform/audio/audio_clip.h"
#include "platform/engine/game_object.h"
#include "platform/engine/ref.h"
#include "platform/reflect/field_codec.h"

namespace qz {

struct Level_Data {
  Ref<GameObject> LevelObject;  // route, triggers and props of this level
  Ref<GameObject> SpawnPoint;   // the car is placed at its position and rotation
  const AudioClip* Audio = nullptr;
  std::string Objectives;  // empty: no objective panel
  bool isTimeBased = false;
  int Minutes = 0;
  int Seconds = 0;
  bool isRewardBase = false;
  int coinReward = 0;
  int gemReward = 0;
};
QZ_RECORD(Level_Data) {
  r.field("LevelObject", &Level_Data::LevelObject);
  r.field("SpawnPoint", &Level_Data::SpawnPoint);
  r.field("Audio", &Level_Data::Audio);
  r.field("Objectives", &Level_Data::Objectives);
  r.field("isTimeBased", &Level_Data::isTimeBased);
  r.field("Minutes", &Level_Data::Minutes);
  r.field("Seconds", &Level_Data::Seconds);
  r.field("isRewardBase", &Level_Data::isRewardBase);
  r.field("coinReward", &Level_Data::coinReward);
  r.field("gemReward", &Level_Data::gemReward);
}

}  // namespace qz
