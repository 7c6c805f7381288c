/*
 * Turns a package name and a relative path into a full path, using a fixed table of packages and
 * one root folder. locate() checks in order that the package is known, the path stays inside, the
 * folder exists and the file exists; the first check that fails warns and gives an empty string.
 * The root and the set of warnings already given live in one shared state, built on first use.
 */
#include "platform/services/asset_packages.h"

#include <cstdlib>
#include <filesystem>
#include <set>

#include "platform/services/log.h"

namespace qz {

namespace {

struct KnownPackage {
  std::string_view name;
  std::string_view folder;  // under the root
};

// The packages the game reads, and the folder each installs its data in.
constexpr KnownPackage kPackages[] = {
    {"torcs-data", "games/torcs"},
    {"supertuxkart-data", "games/supertuxkart/data"},
    {"sound-theme-freedesktop", "sounds/freedesktop/stereo"},
};

struct State {
  std::string root;
  std::set<std::string> warned;
};

// The environment is read once, on the first call, so a later change to the variable has no
// effect. A variable that is set but empty counts as unset.
State& state() {
  static State s = [] {
    State st;
    const char* env = std::getenv("QZ_PACKAGE_ROOT");
    st.root = env && *env ? env : "/usr/share";
    return st;
  }();
  return s;
}

// The key decides what counts as the same problem. Callers use different shapes of key for an
// unknown package, a refused path, a missing package and a missing file, so one warning does not
// silence another kind.
void warnOnce(const std::string& key, const std::string& text) {
  State& s = state();
  if (s.warned.insert(key).second) Log::warning("{}", text);
}

// Compares whole path components, so "a..b/c" passes while "a/../b" is refused even though it
// would end up inside.
bool staysInside(std::string_view relative) {
  if (relative.empty() || relative.front() == '/') return false;
  for (const auto& part : std::filesystem::path(relative))
    if (part == "..") return false;
  return true;
}

}  // namespace

std::string AssetPackages::folder(std::string_view package) {
  for (const KnownPackage& p : kPackages)
    if (p.name == package) return state().root + "/" + std::string(p.folder);
  return {};
}

bool AssetPackages::installed(std::string_view package) {
  const std::string dir = folder(package);
  std::error_code ec;
  return !dir.empty() && std::filesystem::is_directory(dir, ec);
}

std::string AssetPackages::locate(std::string_view package, std::string_view relative) {
  const std::string dir = folder(package);
  if (dir.empty()) {
    warnOnce("?" + std::string(package), fmt::format("asset package '{}' is not one the game knows", package));
    return {};
  }
  if (!staysInside(relative)) {
    warnOnce(std::string(package) + "/" + std::string(relative),
             fmt::format("asset path '{}' of package {} leaves its folder; refused", relative, package));
    return {};
  }
  if (!installed(package)) {
    warnOnce(std::string(package),
             fmt::format("package {} is not installed ({}): its models and sounds are replaced by plain "
                         "stand-ins (scripts/bootstrap installs it)",
                         package, dir));
    return {};
  }
  std::string path = dir + "/" + std::string(relative);
  std::error_code ec;
  if (!std::filesystem::is_regular_file(path, ec)) {
    warnOnce(path, fmt::format("package {} has no file {}; a stand-in is used", package, relative));
    return {};
  }
  return path;
}

void AssetPackages::setRootForTests(std::string root) {
  State& s = state();
  s.root = root.empty() ? "/usr/share" : std::move(root);
  // Forgetting the warnings lets the same problem be reported again under the new root.
  s.warned.clear();
}

}  // namespace qz
