/*
 * Bundles the UI references that the level code shows, hides or writes to, and describes each one
 * under its member's own name. A new reference needs both a member and a line in the record.
 */
#pragma once
// The panels, labels and objective voice of a mission level's UI.
#include "platform/audio/audio_source.h"
#include "platform/engine/game_object.h"
#include "platform/engine/ref.h"
#include "platform/reflect/field_codec.h"
#include "platform/ui/text.h"

namespace qz {

struct Game_Dialogues {
  // Comes up 8 seconds after the win is settled and gives way to LevelComplete 4 seconds later.
  Ref<GameObject> levelCompleteText;  // banner shown before the panel
  Ref<GameObject> LevelComplete;
  // Comes up as soon as the level is lost and gives way to LevelFailed after one second.
  Ref<GameObject> levelFailedText;  // banner shown before the panel
  Ref<GameObject> LevelFailed;
  // The controller credits a level's gems only when this label is set; coins depend on
  // levelCompleteReward in the same way.
  Ref<Text> levelCompleteGem;
  Ref<Text> levelCompleteReward;
  Ref<GameObject> gameCompleteRewardCoinsObj;
  Ref<GameObject> gameCompleteRewardGemsObj;
  Ref<GameObject> doubleRewardBtn;
  Ref<GameObject> PauseMenu;
  // Active only on levels with isTimeBased set.
  Ref<GameObject> Timer;
  Ref<Text> Timer_txt;
  Ref<GameObject> objectivePanel;
  Ref<Text> objectiveText;
  Ref<AudioSource> audio;
};
QZ_RECORD(Game_Dialogues) {
  r.field("levelCompleteText", &Game_Dialogues::levelCompleteText);
  r.field("LevelComplete", &Game_Dialogues::LevelComplete);
  r.field("levelFailedText", &Game_Dialogues::levelFailedText);
  r.field("LevelFailed", &Game_Dialogues::LevelFailed);
  r.field("levelCompleteGem", &Game_Dialogues::levelCompleteGem);
  r.field("levelCompleteReward", &Game_Dialogues::levelCompleteReward);
  r.field("gameCompleteRewardCoinsObj", &Game_Dialogues::gameCompleteRewardCoinsObj);
  r.field("gameCompleteRewardGemsObj", &Game_Dialogues::gameCompleteRewardGemsObj);
  r.field("doubleRewardBtn", &Game_Dialogues::doubleRewardBtn);
  r.field("PauseMenu", &Game_Dialogues::PauseMenu);
  r.field("Timer", &Game_Dialogues::Timer);
  r.field("Timer_txt", &Game_Dialogues::Timer_txt);
  r.field("objectivePanel", &Game_Dialogues::objectivePanel);
  r.field("objectiveText", &Game_Dialogues::objectiveText);
  r.field("audio", &Game_Dialogues::audio);
}

}  // namespace qz
