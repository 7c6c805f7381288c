#include "platform/scene_io/asset_dir.h"

#include <system_error>

// The build names both: QZ_ASSET_DIR, the source tree's assets, and QZ_ASSETS_FROM_BINARY, the
// installed asset folder relative to the installed binary's folder. Game and engine code ask
// gameAssetDirectory() instead, so an installed game never reads the build machine's tree.
#if !defined(QZ_ASSET_DIR) || !defined(QZ_ASSETS_FROM_BINARY)
#error "QZ_ASSET_DIR and QZ_ASSETS_FROM_BINARY must be defined by the build"
#endif

namespace qz {

std::filesystem::path findAssetDirectory(const std::filesystem::path& executable, const std::filesystem::path& fromBinary,
                                         const std::filesystem::path& builtIn) {
  if (!executable.empty()) {
    std::error_code ec;
    const std::filesystem::path installed = (executable.parent_path() / fromBinary).lexically_normal();
    if (std::filesystem::is_regular_file(installed / "project.json", ec)) return installed;
  }
  return builtIn;
}

const std::string& gameAssetDirectory() {
  static const std::string dir = [] {
    std::error_code ec;
    const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    return findAssetDirectory(ec ? std::filesystem::path() : exe, QZ_ASSETS_FROM_BINARY, QZ_ASSET_DIR).string();
  }();
  return dir;
}

}  // namespace qz
