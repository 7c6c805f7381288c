#pragma once
#include <filesystem>

namespace qz {

// Where the game keeps its saved data: $XDG_DATA_HOME/qzdrive, else $HOME/.local/share/qzdrive.
// Not created here.
std::filesystem::path defaultDataDirectory();

}  // namespace qz
