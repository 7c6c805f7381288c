#pragma once
// Where the game's assets are read from. An installed game finds them under its own prefix
// (PREFIX/share/qzdrive/assets beside PREFIX/bin/qzdrive), so a package can be installed anywhere;
// a game run from its build tree finds the source tree's assets, which the build names.
#include <filesystem>
#include <string>

namespace qz {

// The asset folder of this process: found once, from the running executable.
const std::string& gameAssetDirectory();

// `fromBinary` (relative to the executable's folder) when it holds a project file, else `builtIn`.
std::filesystem::path findAssetDirectory(const std::filesystem::path& executable, const std::filesystem::path& fromBinary,
                                         const std::filesystem::path& builtIn);

}  // namespace qz
