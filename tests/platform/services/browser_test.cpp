/*
 * Checks which URLs are passed on to a launcher and how the system launcher hands them over. The
 * first test injects a launcher that only records what it gets. The second runs the real one
 * against a script placed first on PATH and reads back the arguments that the script received.
 */
#include "platform/services/browser.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "platform/services/log.h"
#include "support/process_guard.h"

namespace qz {

class BrowserTest : public ::testing::Test {
 protected:
  test::ProcessGuard guard;
};

TEST_F(BrowserTest, InjectedLauncherGetsGoodUrlsAndBadOnesAreRefusedWithOneWarning) {
  std::vector<std::string> launched;
  bool launcherResult = true;
  Browser::setLauncher([&](const std::string& url) {
    launched.push_back(url);
    return launcherResult;
  });

  EXPECT_TRUE(Browser::openUrl("https://qzdrive.example/privacy"));
  for (const char* bad : {"file:///etc/passwd", "javascript:x", "-flag", "http://", "relative/page"}) {
    LogCapture log;
    EXPECT_FALSE(Browser::openUrl(bad)) << bad;
    ASSERT_EQ(log.lines().size(), 1u) << bad;
    EXPECT_EQ(log.lines()[0].level, LogLevel::Warning);
  }
  launcherResult = false;
  // The launcher's own failure becomes the result, but the URL still counts as opened in the list
  // below. The refused URLs appear in neither list.
  EXPECT_FALSE(Browser::openUrl("http://a.b/down"));

  const std::vector<std::string> expected = {"https://qzdrive.example/privacy", "http://a.b/down"};
  EXPECT_EQ(launched, expected);
  EXPECT_EQ(Browser::opened(), expected);
}

// The system launcher runs whatever "xdg-open" is first on PATH; a stand-in script records its
// arguments, which shows the URL arrives as one argument with no shell in between.
TEST_F(BrowserTest, SystemLauncherPassesTheUrlAsOneArgumentWithoutAShell) {
  namespace fs = std::filesystem;
  const fs::path dir = fs::path(::testing::TempDir()) / ("qz_browser_" + std::to_string(::getpid()));
  fs::create_directories(dir);
  const fs::path record = dir / "args.txt";
  const fs::path script = dir / "xdg-open";
  const fs::path marker = dir / "pwned";
  {
    // The inner block closes the script before it is run, since Linux refuses to execute a file
    // that is still open for writing.
    std::ofstream out(script);
    // The script writes the argument count and the first argument to a temporary file and then
    // renames it, so the wait below cannot find a half-written record.
    out << "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$1\" > \"" << record.string() << ".tmp\"\nmv \""
        << record.string() << ".tmp\" \"" << record.string() << "\"\n";
  }
  fs::permissions(script, fs::perms::owner_all);

  const char* oldPath = std::getenv("PATH");
  const std::string savedPath = oldPath ? oldPath : "";
  // The old PATH stays behind the new folder because the script itself needs mv.
  setenv("PATH", (dir.string() + ":" + savedPath).c_str(), 1);

  // Read by a shell, ${IFS} would expand to white space and either touch would create the marker
  // file. The URL itself contains no spaces.
  const std::string url = "https://a.b/x;touch${IFS}" + marker.string() + "$(touch${IFS}" + marker.string() + ")";
  Browser::setLauncher({});  // the system one, which the guard had replaced
  const bool opened = Browser::openUrl(url);
  // Restored before the assertion, which would leave the test early on failure.
  setenv("PATH", savedPath.c_str(), 1);
  ASSERT_TRUE(opened);

  // The script runs as a separate process, so its record may appear later. The wait is at most 500
  // x 10 ms, or five seconds.
  for (int i = 0; i < 500 && !fs::exists(record); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  std::ifstream in(record);
  std::stringstream got;
  got << in.rdbuf();
  EXPECT_EQ(got.str(), "1\n" + url + "\n");
  EXPECT_FALSE(fs::exists(marker));
  fs::remove_all(dir);
}

}  // namespace qz
