/*
 * Checks how the per-user directory is chosen for each kind of data, by setting environment
 * variables for the length of a scope and comparing the returned path.
 */
#include "platform/prefs/data_dir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

namespace qz {
namespace {

// Sets or unsets one variable and puts the earlier state back on destruction, including the state
// of not being set.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const char* value) : name_(name) {
    // Copied into a string because the pointer from getenv may become invalid once the environment
    // changes.
    if (const char* old = std::getenv(name)) old_ = old;
    if (value) setenv(name, value, 1);
    else unsetenv(name);
  }
  ~ScopedEnv() {
    if (old_) setenv(name_, old_->c_str(), 1);
    else unsetenv(name_);
  }

 private:
  // Not copied, so the name must outlive the object; string literals do.
  const char* name_;
  std::optional<std::string> old_;
};

TEST(PrefsDataDir, EachKindFollowsItsXdgVariableElseHome) {
  struct Case {
    UserDir kind;
    const char* variable;
    const char* xdg;
    const char* expected;
  };
  const Case cases[] = {
      {UserDir::Data, "XDG_DATA_HOME", "/xdg/data", "/xdg/data/qzdrive"},
      {UserDir::Data, "XDG_DATA_HOME", nullptr, "/home/racer/.local/share/qzdrive"},
      {UserDir::Data, "XDG_DATA_HOME", "", "/home/racer/.local/share/qzdrive"},
      {UserDir::Data, "XDG_DATA_HOME", "relative/data", "/home/racer/.local/share/qzdrive"},  // invalid
      {UserDir::Config, "XDG_CONFIG_HOME", "/xdg/config", "/xdg/config/qzdrive"},
      {UserDir::Config, "XDG_CONFIG_HOME", nullptr, "/home/racer/.config/qzdrive"},
      {UserDir::State, "XDG_STATE_HOME", "/xdg/state", "/xdg/state/qzdrive"},
      {UserDir::State, "XDG_STATE_HOME", "rel", "/home/racer/.local/state/qzdrive"},
      {UserDir::Cache, "XDG_CACHE_HOME", "/xdg/cache", "/xdg/cache/qzdrive"},
      {UserDir::Cache, "XDG_CACHE_HOME", nullptr, "/home/racer/.cache/qzdrive"},
  };
  ScopedEnv home("HOME", "/home/racer");
  // Another kind's variable never leaks into this one.
  ScopedEnv data("XDG_DATA_HOME", "/elsewhere/data");
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.variable) + "=" + (c.xdg ? c.xdg : "(unset)"));
    // For the data cases this overrides the outer value, which returns at the end of the
    // iteration.
    ScopedEnv xdg(c.variable, c.xdg);
    EXPECT_EQ(userDirectory(c.kind), std::filesystem::path(c.expected));
  }
}

}  // namespace
}  // namespace qz
