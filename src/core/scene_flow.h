#pragma once
// The game's scenes by name, and the hand-off through the fake loading scene: a screen stores
// its target under "sceneName" and loads "FakeLoading", which loads the stored name when its bar
// is full.
#include <string_view>

#include "platform/reflect/field_codec.h"

namespace qz {

// The text of a value is the scene's name; the number is its place in the build order.
enum class Scenes { QZ_Splash, QZ_MainMenu, QZ_PlayerSelection, QZ_LevelSelection, QZ_Gameplay };
QZ_ENUM(Scenes, "QZ_Splash", "QZ_MainMenu", "QZ_PlayerSelection", "QZ_LevelSelection", "QZ_Gameplay");

std::string_view sceneName(Scenes scene);

inline constexpr std::string_view kFakeLoadingScene = "FakeLoading";
inline constexpr std::string_view kOpenWorldScene = "QZ_Gameplay_OpenWorld";

// Stores `target` under "sceneName" and loads the fake loading scene in place of this one.
void loadThroughFakeLoading(std::string_view target);
inline void loadThroughFakeLoading(Scenes target) { loadThroughFakeLoading(sceneName(target)); }

}  // namespace qz
