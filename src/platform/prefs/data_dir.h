#pragma once
#include <filesystem>

namespace qz {

// The per-user folders of the XDG base directories: saves (data), settings (config), the log
// (state) and what can be thrown away (cache).
enum class UserDir { Data, Config, State, Cache };

// $XDG_DATA_HOME/qzdrive, $XDG_CONFIG_HOME/qzdrive, $XDG_STATE_HOME/qzdrive or
// $XDG_CACHE_HOME/qzdrive; an unset or relative variable means ~/.local/share, ~/.config,
// ~/.local/state or ~/.cache. Not created here.
std::filesystem::path userDirectory(UserDir kind);

// Where the game keeps its saved data (userDirectory(UserDir::Data)).
inline std::filesystem::path defaultDataDirectory() { return userDirectory(UserDir::Data); }

}  // namespace qz
