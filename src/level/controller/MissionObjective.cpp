/*
 * Publishes itself in awake, writes the label in start, and lets later callers repeat the write
 * through the shared instance. The level comes from the save data, which is only read.
 */
#include "level/controller/MissionObjective.h"

#include "core/QZ_SaveData.h"
#include "platform/services/log.h"

namespace qz {

QZ_DESCRIBE(MissionObjective) { MissionObjective::describe(t); }

void MissionObjective::describe(TypeBuilder<MissionObjective>& t) {
  t.field("levels", &MissionObjective::levels);
  t.field("Game_Elements", &MissionObjective::Game_Elements);
  t.method("activeLevelObjective", &MissionObjective::activeLevelObjective);
}

void MissionObjective::awake() { instance = this; }

void MissionObjective::start() { activeLevelObjective(); }

void MissionObjective::onDestroy() {
  // A newer instance may have taken the slot, so only its current holder clears it.
  if (instance.get() == this) instance.reset();
}

void MissionObjective::activeLevelObjective() {
  if (levels.empty()) return;
  int n = QZ_SaveData::Instance().CurrentLevel;
  if (n < 0 || static_cast<size_t>(n) >= levels.size()) {
    Log::error("mission objective: CurrentLevel {} names no level here ({} levels); showing level 0", n,
               levels.size());
    // Only the local copy changes: with 5 levels, a stored 5 shows level 0 and stays 5 in the
    // save.
    n = 0;
  }
  const std::string& text = levels[static_cast<size_t>(n)].Objectives;
  if (!text.empty() && Game_Elements.objectiveText) Game_Elements.objectiveText->text = text;
}

}  // namespace qz
