#pragma once
// The arithmetic of phone-call missions, apart from the component so each rule is stated once:
// the countdown text, which mission set the next call offers, and the pacing numbers.
#include <optional>
#include <string>

namespace qz {

inline constexpr float kNextCallSeconds = 50.f;     // after a decline, a completion or a time-out
inline constexpr float kRingingTimeScale = 0.3f;    // slow motion while the phone rings
inline constexpr float kResultTimeScale = 0.2f;     // behind the complete and time-out panels
inline constexpr float kCompletePanelDelay = 1.5f;  // game seconds from the last checkpoint to the panel
// What a mission set whose time is zero or less is given instead, so it can still be driven.
inline constexpr float kFallbackMissionSeconds = 90.f;

// The countdown as minutes and seconds of whole seconds left, each at least two digits
// (125.4 -> "02:05"); time that has run out shows "00:00".
std::string missionTimeText(float missionTime);

// The set the next call offers after the one stored under "ID": 1 (a fresh install) offers 0, 0
// offers 1. Any other stored value names no set.
std::optional<int> missionSetAfter(int storedId);

}  // namespace qz
