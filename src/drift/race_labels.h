#pragma once
// The four drift read-outs both HUD refreshers show: banked points, the drift in progress and
// the coin tally as whole numbers, and the multiplier as "2 X". Missing labels are skipped.
namespace qz {
class PlayerManager;
class Text;
}  // namespace qz

namespace qz::drift {

void showDriftLabels(const PlayerManager& player, Text* totalPoints, Text* currentPoints, Text* currentCoins,
                     Text* currentMP);

}  // namespace qz::drift
