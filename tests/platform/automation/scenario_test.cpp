/*
 * Checks scenario scripts at two levels. The word splitter is called directly on single lines,
 * while whole scripts go through runScript, which writes them to a file, starts the game binary on
 * it and hands back the exit code and standard output. The run tests need QZ_BINARY to name a
 * built game, and they judge a failure by a non-zero code together with the file and line printed.
 */
#include "platform/automation/scenario.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/wait.h>

namespace qz {
namespace {

TEST(ScenarioWords, SplitsQuotedWordsAndRefusesUnterminatedQuotes) {
  struct Case {
    std::string line;
    std::vector<std::string> words;
    bool ok;
  };
  const Case cases[] = {
      {"click /Canvas/Menu/Play", {"click", "/Canvas/Menu/Play"}, true},
      {"expect text \"/Canvas/Top Bar/Coins\" \"1,250\"", {"expect", "text", "/Canvas/Top Bar/Coins", "1,250"}, true},
      {"type /Name \"say \\\"hi\\\"\"", {"type", "/Name", "say \"hi\""}, true},
      {"type /Name \"\"", {"type", "/Name", ""}, true},
      {"  frames   3  ", {"frames", "3"}, true},
      {"expect text /A \"open", {}, false},
  };
  for (const Case& c : cases) {
    std::vector<std::string> words;
    std::string error;
    EXPECT_EQ(splitScenarioWords(c.line, words, error), c.ok) << c.line;
    // After a refusal the words are not compared, so what splitScenarioWords leaves in them is
    // open.
    if (c.ok) {
      EXPECT_EQ(words, c.words) << c.line;
    }
  }
}

// Runs the real game on a script and returns its exit code and output.
int runScript(const std::string& script, std::string& output) {
  const auto dir = std::filesystem::temp_directory_path() / ("qz-scn-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  const auto file = dir / "wrong.scn";
  std::ofstream(file) << script;
  // Standard error is thrown away, so the failure text the tests search for has to come out on
  // standard output.
  const std::string cmd = std::string(QZ_BINARY) + " --headless --script " + file.string() + " --data-dir " +
                          (dir / "data").string() + " 2>/dev/null";
  FILE* p = popen(cmd.c_str(), "r");
  std::array<char, 512> buf{};
  while (p && fgets(buf.data(), int(buf.size()), p)) output += buf.data();
  const int status = p ? pclose(p) : -1;
  std::filesystem::remove_all(dir);
  // A game ended by a signal, or a popen that failed, gives -1. That is non-zero too, so the tests
  // also look for the script's file and line in the output.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(ScenarioRun, AWrongExpectationFailsWithItsFileLineAndWhatWasFound) {
  std::string out;
  const int rc = runScript("# a wrong expectation on line 3\nload Sandbox\nexpect text /Canvas/Label \"Count: 9\"\nframes 1\n",
                           out);
  EXPECT_NE(rc, 0);
  EXPECT_NE(out.find("wrong.scn:3:"), std::string::npos) << out;
  EXPECT_NE(out.find("found \"Count: 0\""), std::string::npos) << out;
  EXPECT_EQ(out.find("frames 1"), std::string::npos) << "stops at the failing line";
}

TEST(ScenarioRun, UnknownCommandsAndBadUsageFail) {
  for (const char* line : {"jump 3", "frames lots", "expect pref int coins", "until scene Nowhere within 0.1"}) {
    std::string out;
    EXPECT_NE(runScript(std::string(line) + "\n", out), 0) << line;
    EXPECT_NE(out.find("wrong.scn:1:"), std::string::npos) << line << "\n" << out;
  }
}

}  // namespace
}  // namespace qz
