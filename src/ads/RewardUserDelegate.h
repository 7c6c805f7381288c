#pragma once
// The reward callback of a rewarded video: takes nothing, returns nothing, and is bound to one
// method of the caller, e.g. [this] { doubleTheReward(); }. It runs on the main thread, only when
// the viewer has earned the reward of the video it was handed in with.
#include <functional>

namespace qz {

using RewardUserDelegate = std::function<void()>;

}  // namespace qz
