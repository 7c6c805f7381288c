#pragma once
// The arithmetic of level play, kept apart from the components so each rule is stated once and
// can be checked on its own: the countdown text and colour, the unlock rule, the next-level
// choice and the coin payments.
#include <string>

#include "platform/math/color.h"

namespace qz {

// At or below this many seconds left (and above 0) the countdown shows red.
inline constexpr float kTimerWarningSeconds = 15.f;

// The countdown's text for `levelTime` seconds left: whole seconds (truncated toward zero) as
// minutes and seconds, each with at least two digits, joined by ":" (90 -> "01:30"); below zero
// it shows "00:00".
std::string levelTimeText(float levelTime);
// Whether the countdown label turns red at `levelTime` seconds left.
bool timerShowsWarning(float levelTime);
inline Color timerWarningColor() { return Color{1.f, 0.f, 0.f, 1.f}; }

// The value `Level` takes after completing `currentLevel` (zero-based): one more when this was
// the newest unlocked level and the count is still within the playable levels, else unchanged.
int levelAfterCompletion(int unlockedLevels, int currentLevel, int playableLevels);

// The level the next-level button plays after `currentLevel`. `random(lo, hiExclusive)` picks the
// replay when the next one is not on offer (the last level, or every level already unlocked).
template <typename RandomRange>
int nextLevelIndex(int currentLevel, int unlockedLevels, int playableLevels, RandomRange random) {
  if (currentLevel < playableLevels - 1 && unlockedLevels < playableLevels) return currentLevel + 1;
  return random(0, playableLevels - 1);
}

// Coins paid at the completion panel for the drift scorer's `currentCoins`: truncated, then a
// tenth by integer division (379.8 pays 37).
int driftCoinPayment(float currentCoins);

}  // namespace qz
