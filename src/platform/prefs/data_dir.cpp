/*
 * Resolves a kind of per-user folder to a path by trying sources in order: the variable for that
 * kind, the home directory plus a fixed subfolder, then a folder under the working directory.
 * Nothing is cached, so each call reads the environment again.
 */
#include "platform/prefs/data_dir.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "platform/services/log.h"

namespace qz {
namespace {
// An unset variable and one set to an empty string both give an empty path.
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

struct XdgDefault {
  const char* variable;
  const char* underHome;
};

XdgDefault xdgDefault(UserDir kind) {
  switch (kind) {
    case UserDir::Data: return {"XDG_DATA_HOME", ".local/share"};
    case UserDir::Config: return {"XDG_CONFIG_HOME", ".config"};
    case UserDir::State: return {"XDG_STATE_HOME", ".local/state"};
    case UserDir::Cache: return {"XDG_CACHE_HOME", ".cache"};
  }
  return {"XDG_DATA_HOME", ".local/share"};
}
}  // namespace

std::filesystem::path userDirectory(UserDir kind) {
  const XdgDefault d = xdgDefault(kind);
  // A relative XDG_*_HOME is invalid and must be ignored.
  std::filesystem::path xdg = envPath(d.variable);
  // An empty path is not absolute either, so an unset variable also moves on to the home
  // directory.
  if (xdg.is_absolute()) return xdg / "qzdrive";
  std::filesystem::path home = homeDirectory();
  if (!home.empty()) return home / d.underHome / "qzdrive";
  std::error_code ec;
  // If the working directory cannot be read, this is just the relative path qzdrive-data.
  std::filesystem::path here = std::filesystem::current_path(ec) / "qzdrive-data";
  Log::warning("neither {} nor a home directory is known; keeping files in {}", d.variable, here.string());
  return here;
}

}  // namespace qz
