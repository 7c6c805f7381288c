#pragma once
// One tick of a level countdown, on the fields of the component that runs it (the level
// controller, a mission-offer zone): a second off while any time is left, the minutes and seconds
// shown as "00:00" in `label`, which turns red near the end.
#include <string>

namespace qz {

class Text;

struct LevelCountdown {
  float& levelTime;
  int& minutes;
  int& seconds;
  std::string& time;
};

// True on the tick that leaves exactly 0 seconds (the caller's time-up step).
bool levelCountdownTick(LevelCountdown countdown, Text* label);

}  // namespace qz
