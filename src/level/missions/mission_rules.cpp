#include "level/missions/mission_rules.h"

#include <algorithm>

#include "level/controller/level_rules.h"

namespace qz {

// For time left the floors of minutes and seconds are the level countdown's whole seconds.
std::string missionTimeText(float missionTime) { return levelTimeText(std::max(missionTime, 0.f)); }

std::optional<int> missionSetAfter(int storedId) {
  if (storedId == 1) return 0;
  if (storedId == 0) return 1;
  return std::nullopt;
}

}  // namespace qz
