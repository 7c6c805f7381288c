/*
 * Hands the car and its four labels to drift::showDriftLabels on each update, the same helper
 * UICanvasManager calls, so a change to that helper shows in both displays. With no car set, the
 * labels keep their last text.
 */
#include "drift/StatsDisplayer.h"

#include "drift/PlayerManager.h"
#include "drift/race_labels.h"
#include "platform/ui/text.h"

namespace qz {

QZ_DESCRIBE(StatsDisplayer) { StatsDisplayer::describe(t); }

void StatsDisplayer::describe(TypeBuilder<StatsDisplayer>& t) {
  t.field("player", &StatsDisplayer::player);
  t.field("totalPoints", &StatsDisplayer::totalPoints);
  t.field("currentPoints", &StatsDisplayer::currentPoints);
  t.field("currentCoins", &StatsDisplayer::currentCoins);
  t.field("currentMP", &StatsDisplayer::currentMP);
}

void StatsDisplayer::update() {
  if (const PlayerManager* p = player.get())
    drift::showDriftLabels(*p, totalPoints.get(), currentPoints.get(), currentCoins.get(), currentMP.get());
}

void StatsDisplayer::GameplayManager_OnPlayerSpawned(PlayerManager* Player) { player = Player; }

}  // namespace qz
