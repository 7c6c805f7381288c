/*
 * Copies the player's current drift figures into up to four labels; nothing is kept between calls,
 * so a label shows an old figure until a refresher calls this again.
 */
#include "drift/race_labels.h"

#include "core/text_formats.h"
#include "drift/PlayerManager.h"
#include "drift/drift_rules.h"
#include "platform/ui/text.h"

namespace qz::drift {

void showDriftLabels(const PlayerManager& player, Text* totalPoints, Text* currentPoints, Text* currentCoins,
                     Text* currentMP) {
  if (totalPoints) totalPoints->text = text::fixed0(player.totalDriftPoints);
  if (currentPoints) currentPoints->text = text::fixed0(player.currentDriftPoints);
  if (currentCoins) currentCoins->text = text::fixed0(player.currentCoins);
  if (currentMP) currentMP->text = multiplierText(player.currentMP);
}

}  // namespace qz::drift
