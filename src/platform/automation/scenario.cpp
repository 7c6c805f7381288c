/*
 * Turns script text into command calls, one line at a time. runFile reads the whole file and
 * passes it to runText, which trims each line, skips blanks and # comments, splits the rest into
 * words and has runLine look up the first word in the shared command table. The first error stops
 * the run and is kept in failure_ with the script name and line number. Game commands enter the
 * same table through registerCommand.
 */
#include "platform/automation/scenario.h"

#include <cctype>
#include <climits>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>

#include "platform/automation/scenario_commands.h"
#include "platform/services/log.h"

namespace qz {

bool splitScenarioWords(std::string_view line, std::vector<std::string>& words, std::string& error) {
  words.clear();
  size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && std::isspace(static_cast<unsigned char>(line[i]))) ++i;
    if (i >= line.size()) break;
    std::string word;
    // A quote is special only where a word starts: a"b c" splits into a"b and c". An empty pair of
    // quotes still yields a word, the empty one.
    if (line[i] == '"') {
      ++i;
      bool closed = false;
      while (i < line.size()) {
        const char c = line[i++];
        if (c == '\\' && i < line.size() && (line[i] == '"' || line[i] == '\\')) {
          word += line[i++];
        } else if (c == '"') {
          closed = true;
          break;
        } else {
          word += c;
        }
      }
      if (!closed) {
        error = "unterminated quote";
        return false;
      }
    } else {
      while (i < line.size() && !std::isspace(static_cast<unsigned char>(line[i]))) word += line[i++];
    }
    words.push_back(std::move(word));
  }
  return true;
}

bool framesFor(double seconds, double frameSeconds, bool roundUp, int& frames, std::string& error) {
  // For example, 0.025 s at 0.02 s a frame is 1.25 frames: 1 to the nearest, 2 with roundUp.
  const double n = seconds / frameSeconds;
  const double whole = roundUp ? std::ceil(n) : std::round(n);
  // Compared as doubles: converting a value outside int's range is undefined. One frame short of
  // INT_MAX, so a loop counting to the limit inclusively stays in range too.
  constexpr int kMost = INT_MAX - 1;
  // Written as a negated >= so that NaN is refused along with negative durations.
  if (!(seconds >= 0.0) || !std::isfinite(whole) || whole > double(kMost)) {
    char text[160];
    std::snprintf(text, sizeof text, "cannot run %g s: a duration is 0 to %g s (%d frames of %g s)", seconds,
                  double(kMost) * frameSeconds, kMost, frameSeconds);
    error = text;
    return false;
  }
  frames = int(whole);
  return true;
}

void ScenarioRunner::registerCommand(std::string name, Command command) {
  // A name not seen before gets a fresh entry here; registering a game command again replaces the
  // earlier one.
  ScenarioCommand& entry = scenarioCommands()[name];
  if (entry.builtIn) {
    Log::error("scenario command '{}' is built in; the game's own is not registered", name);
    return;
  }
  // The wrapper hands the game's command the host alone, not the whole context.
  entry.run = [command = std::move(command)](ScenarioContext& ctx, const std::vector<std::string>& args,
                                             std::string& error) { return command(ctx.host, args, error); };
}

bool ScenarioRunner::runFile(const std::string& path) {
  std::ifstream in(path);
  if (!in) {
    failure_ = path + ": cannot read the script";
    std::printf("%s\n", failure_.c_str());
    return false;
  }
  std::stringstream ss;
  ss << in.rdbuf();
  return runText(ss.str(), path);
}

bool ScenarioRunner::runText(std::string_view text, const std::string& name) {
  int number = 0;
  size_t pos = 0;
  // quit_ is tested before each line, so once it is set the remaining lines are left unread and
  // the run still counts as passed.
  while (pos <= text.size() && !quit_) {
    const size_t nl = text.find('\n', pos);
    std::string_view raw = text.substr(pos, nl == std::string_view::npos ? std::string_view::npos : nl - pos);
    pos = nl == std::string_view::npos ? text.size() + 1 : nl + 1;
    ++number;
    while (!raw.empty() && (raw.back() == '\r' || raw.back() == ' ' || raw.back() == '\t')) raw.remove_suffix(1);
    size_t first = raw.find_first_not_of(" \t");
    if (first == std::string_view::npos || raw[first] == '#') continue;
    ScenarioLine line;
    line.number = number;
    line.text = std::string(raw.substr(first));
    std::string error;
    if (!splitScenarioWords(line.text, line.words, error) || !runLine(line, error)) {
      failure_ = name + ":" + std::to_string(number) + ": " + line.text + "\n  " + error;
      std::printf("FAIL %s\n", failure_.c_str());
      std::fflush(stdout);
      return false;
    }
    std::printf("ok   %s:%d  %s\n", name.c_str(), number, line.text.c_str());
    // Flushed line by line so that the progress is visible even if the next command brings the
    // process down.
    std::fflush(stdout);
  }
  return true;
}

bool ScenarioRunner::runLine(const ScenarioLine& line, std::string& error) {
  const std::string& name = line.words[0];
  const auto it = scenarioCommands().find(name);
  if (it == scenarioCommands().end()) {
    error = "unknown command '" + name + "'";
    return false;
  }
  ScenarioContext ctx{host_, quit_};
  const std::vector<std::string> args(line.words.begin() + 1, line.words.end());
  return it->second.run(ctx, args, error);
}

}  // namespace qz
