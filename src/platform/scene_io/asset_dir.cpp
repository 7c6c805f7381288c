#include "platform/scene_io/asset_dir.h"

#include <system_error>

#ifndef QZ_ASSET_DIR
#define QZ_ASSET_DIR "assets"
#endif
// The installed asset folder relative to the installed binary's folder; the build sets it from
// the install layout.
#ifndef QZ_ASSETS_FROM_BINARY
#define QZ_ASSETS_FROM_BINARY "../share/qzdrive/assets"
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
