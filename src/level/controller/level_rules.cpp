#include "level/controller/level_rules.h"

#include <fmt/format.h>

namespace qz {

namespace {
// At least two digits, a minus sign in front of them ("-01"), as the timer label has always read.
std::string twoDigits(int value) { return value < 0 ? fmt::format("{:03}", value) : fmt::format("{:02}", value); }
}  // namespace

std::string levelTimeText(float levelTime) {
  const int s = static_cast<int>(levelTime);  // toward zero
  return twoDigits(s / 60) + ":" + twoDigits(s % 60);
}

bool timerShowsWarning(float levelTime) { return levelTime <= kTimerWarningSeconds && levelTime > 0.f; }

int levelAfterCompletion(int unlockedLevels, int currentLevel, int playableLevels) {
  if (unlockedLevels == currentLevel + 1 && unlockedLevels <= playableLevels) return unlockedLevels + 1;
  return unlockedLevels;
}

int driftCoinPayment(float currentCoins) { return static_cast<int>(currentCoins) / 10; }

}  // namespace qz
