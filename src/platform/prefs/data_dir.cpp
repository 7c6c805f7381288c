#include "platform/prefs/data_dir.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "platform/services/log.h"

namespace qz {
namespace {
std::filesystem::path envPath(const char* name) {
  const char* v = std::getenv(name);
  return v ? std::filesystem::path(v) : std::filesystem::path();
}

std::filesystem::path homeDirectory() {
  std::filesystem::path home = envPath("HOME");
  if (!home.empty()) return home;
  // Services started without a login environment have no HOME; the password database still knows.
  if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir && *pw->pw_dir) return pw->pw_dir;
  return {};
}
}  // namespace

std::filesystem::path defaultDataDirectory() {
  // A relative XDG_DATA_HOME is invalid and must be ignored.
  std::filesystem::path xdg = envPath("XDG_DATA_HOME");
  if (xdg.is_absolute()) return xdg / "qzdrive";
  std::filesystem::path home = homeDirectory();
  if (!home.empty()) return home / ".local" / "share" / "qzdrive";
  std::error_code ec;
  std::filesystem::path here = std::filesystem::current_path(ec) / "qzdrive-data";
  Log::warning("prefs: neither XDG_DATA_HOME nor a home directory is known; keeping data in {}", here.string());
  return here;
}

}  // namespace qz
