#pragma once
// One-off achievements: the first time, a debug line, the "Achievement Unlocked!" popup and the
// stored key; afterwards nothing.
#include <string_view>

namespace qz::drift {

// True when granted now (false when it was already held).
bool grantAchievement(std::string_view title);
bool hasAchievement(std::string_view title);

}  // namespace qz::drift
