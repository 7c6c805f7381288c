#include "platform/prefs/data_dir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

namespace qz {
namespace {

class ScopedEnv {
 public:
  ScopedEnv(const char* name, const char* value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    if (value) setenv(name, value, 1);
    else unsetenv(name);
  }
  ~ScopedEnv() {
    if (old_) setenv(name_, old_->c_str(), 1);
    else unsetenv(name_);
  }

 private:
  const char* name_;
  std::optional<std::string> old_;
};

TEST(PrefsDataDir, FollowsXdgDataHomeElseHome) {
  struct Case {
    const char* xdg;
    const char* expected;
  };
  const Case cases[] = {
      {"/xdg/data", "/xdg/data/qzdrive"},
      {nullptr, "/home/racer/.local/share/qzdrive"},
      {"", "/home/racer/.local/share/qzdrive"},
      {"relative/data", "/home/racer/.local/share/qzdrive"},  // relative values are invalid
  };
  ScopedEnv home("HOME", "/home/racer");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.xdg ? c.xdg : "(unset)");
    ScopedEnv xdg("XDG_DATA_HOME", c.xdg);
    EXPECT_EQ(defaultDataDirectory(), std::filesystem::path(c.expected));
  }
}

}  // namespace
}  // namespace qz
