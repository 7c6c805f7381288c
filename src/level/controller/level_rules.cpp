#include "level/controller/level_rules.h"

#include <algorithm>

#include "core/currency.h"
#include "core/text_formats.h"

namespace qz {

std::string levelTimeText(float levelTime) {
  // Never below zero: the clock stops there, and a late tick must not read "00:-01".
  const int s = std::max(0, static_cast<int>(levelTime));  // toward zero
  return text::d2(s / 60) + ":" + text::d2(s % 60);
}

bool timerShowsWarning(float levelTime) { return levelTime <= kTimerWarningSeconds && levelTime > 0.f; }

int levelAfterCompletion(int unlockedLevels, int currentLevel, int playableLevels) {
  if (unlockedLevels == currentLevel + 1 && unlockedLevels <= playableLevels) return unlockedLevels + 1;
  return unlockedLevels;
}

int driftCoinPayment(float currentCoins) { return currency::fromReal(currentCoins) / 10; }

}  // namespace qz
