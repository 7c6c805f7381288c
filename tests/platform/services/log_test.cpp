/*
 * Checks the two places where Log lines can be observed: LogCapture objects, which collect lines
 * while they are alive and may nest, and the log file, which moves the previous run's file aside
 * and stops at a byte limit.
 */
#include "platform/services/log.h"
#include "support/process_guard.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace qz {

TEST(LogCapture, NestedCapturesEachSeeLinesWrittenWhileAlive) {
  test::ProcessGuard guard;
  LogCapture outer;
  Log::warning("before {}", 1);
  {
    LogCapture inner;
    Log::error("inside {}", "x");
    EXPECT_EQ(inner.lines().size(), 1u);
    EXPECT_TRUE(inner.contains("inside x"));
    EXPECT_FALSE(inner.contains("before"));
  }
  Log::debug("after");
  // One match is expected for each text, as the outer capture also sees what was logged while the
  // inner one was alive.
  EXPECT_EQ(outer.count("before 1") + outer.count("inside x") + outer.count("after"), 3);
  EXPECT_EQ(outer.lines()[1].level, LogLevel::Error);
}

}  // namespace qz

namespace qz {
namespace {

// A file that cannot be opened gives an empty string.
std::string readAll(const std::filesystem::path& file) {
  std::ifstream in(file);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST(LogFile, KeepsEveryLineThePreviousRunAndStopsAtItsLimit) {
  test::ProcessGuard guard;  // muted, as the game's tests run: the file still gets every line
  // The process id keeps test runs at the same time out of each other's folder.
  const auto dir = std::filesystem::temp_directory_path() / ("qz-log-" + std::to_string(::getpid()));
  const auto file = dir / "state" / "qzdrive.log";
  std::filesystem::remove_all(dir);

  ASSERT_TRUE(Log::setFile(file));
  Log::debug("first run");
  // Opening the same path again starts a new run: the first line has to end up in the ".1" file.
  ASSERT_TRUE(Log::setFile(file, 200));
  Log::warning("second run {}", 2);
  for (int i = 0; i < 20; ++i) Log::debug("filler line {}", i);
  // An empty path closes the file, so the next line must not reach it.
  Log::setFile({});
  Log::error("after close");

  EXPECT_EQ(readAll(file.string() + ".1"), "[debug] first run\n");
  const std::string now = readAll(file);
  EXPECT_TRUE(now.starts_with("[warning] second run 2\n[debug] filler line 0\n")) << now;
  EXPECT_NE(now.find("file limit of 200 bytes reached"), std::string::npos) << now;
  EXPECT_EQ(now.find("filler line 19"), std::string::npos) << now;
  EXPECT_EQ(now.find("after close"), std::string::npos);
  // The extra 100 bytes leave room for the notice that the limit was reached.
  EXPECT_LE(now.size(), 200u + 100u);

  // A folder that cannot be made: a warning, and the game carries on without a file.
  LogCapture capture;
  // A regular file stands where a folder is needed, so creating the folder fails whatever the
  // user's permissions.
  std::ofstream(dir / "blocker") << "x";
  EXPECT_FALSE(Log::setFile(dir / "blocker" / "qzdrive.log"));
  EXPECT_TRUE(capture.contains("this run keeps no log file"));
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace qz
