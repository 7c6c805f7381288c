/*
 * Runs a timed offer from a trigger zone. Entering fills in the text and loads the time limit,
 * leaving withdraws the offer, and accepting starts MissionTimer, which hands the fields to
 * levelCountdownTick every second and hides the timer when that reports zero.
 */
#include "level/missions/Missions.h"

#include "core/set_active.h"
#include "level/controller/level_countdown.h"
#include "platform/physics/collider.h"
#include "platform/ui/text.h"

namespace qz {

QZ_DESCRIBE(Missions) { Missions::describe(t); }

void Missions::describe(TypeBuilder<Missions>& t) {
  t.field("missionObjectivePanel", &Missions::missionObjectivePanel);
  t.field("missionText", &Missions::missionText);
  t.field("missionTextObject", &Missions::missionTextObject);
  t.field("isMission", &Missions::isMission);
  t.field("missionObjects", &Missions::missionObjects);
  t.field("LevelTime", &Missions::LevelTime);
  // These two are rewritten by every tick; the capitalised pair below holds the limit and is only
  // read.
  t.field("minutes", &Missions::minutes);
  t.field("seconds", &Missions::seconds);
  t.field("time", &Missions::time);
  t.field("Timer", &Missions::Timer);
  t.field("Timer_txt", &Missions::Timer_txt);
  t.field("Minutes", &Missions::Minutes);
  t.field("Seconds", &Missions::Seconds);
  t.method("MissonAccetp", &Missions::MissonAccetp);
  // MissonAccetp schedules this method by its name, so the string there must match this one.
  t.method("MissionTimer", &Missions::MissionTimer);
}

void Missions::onTriggerEnter(Collider& other) {
  if (!other.gameObject().compareTag("Player")) return;
  if (Text* label = missionTextObject.get()) label->text = missionText;
  setActive(missionObjectivePanel, true);
  // Reloaded on each entry, so a returning player gets the full limit: 1 minute 30 gives 90.
  LevelTime = static_cast<float>(Seconds + Minutes * 60);
}

void Missions::onTriggerExit(Collider& other) {
  if (!other.gameObject().compareTag("Player")) return;
  setActive(missionObjectivePanel, false);
  if (Text* label = missionTextObject.get()) label->text.clear();
}

void Missions::MissonAccetp() {
  if (isMission) setActive(missionObjects, true);
  setActive(Timer, true);
  // With no initial delay the first tick takes its second at once, so a limit of 90 first shows
  // 01:29.
  invokeRepeating("MissionTimer", 0.f, 1.f);
  gameObject().setActive(false);
}

void Missions::MissionTimer() {
  if (!levelCountdownTick({LevelTime, minutes, seconds, time}, Timer_txt.get())) return;
  setActive(Timer, false);
  if (isMission) setActive(missionObjects, false);
}

}  // namespace qz
