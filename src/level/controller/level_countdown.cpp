/*
 * Counts the caller's own fields down through the references in LevelCountdown.
 */
#include "level/controller/level_countdown.h"

#include "level/controller/level_rules.h"
#include "platform/ui/text.h"

namespace qz {

bool levelCountdownTick(LevelCountdown c, Text* label) {
  // Time runs on to -1 and stays there, so a whole-second countdown reports zero once.
  if (c.levelTime >= 0.f) c.levelTime -= 1.f;
  const int s = static_cast<int>(c.levelTime);
  c.minutes = s / 60;
  c.seconds = s % 60;
  c.time = levelTimeText(c.levelTime);
  if (label) label->text = c.time;
  if (timerShowsWarning(c.levelTime)) {
    if (label) label->color = timerWarningColor();
    return false;
  }
  return c.levelTime == 0.f;
}

}  // namespace qz
