#pragma once
// Scenario scripts: plain-text scripts that play the real game headless, one frame at a time,
// and check what happens. One command per line; see the README for the full list. Built-in
// commands and the game's own share one table, looked up by a line's first word.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/frame_host.h"

namespace qz {

class World;

// What a script drives: the running game.
class ScenarioHost : public FrameHost {
 public:
  // Ends the running game as a normal exit would, then starts it again on the same data.
  virtual void restart() = 0;
  // Ends the running game as a normal exit would.
  virtual void quit() = 0;
};

struct ScenarioLine {
  int number = 0;
  std::string text;
  std::vector<std::string> words;
};

// Splits a line into words; "double quoted" words may hold spaces and \" escapes.
// False (with `error` set) on an unterminated quote.
bool splitScenarioWords(std::string_view line, std::vector<std::string>& words, std::string& error);

// The frames `seconds` of game time take at `frameSeconds` each, to the nearest frame or, with
// `roundUp`, the next whole one. False, with `error` set, for a duration no run can go through:
// negative, not finite, or more frames than a run counts (an int).
bool framesFor(double seconds, double frameSeconds, bool roundUp, int& frames, std::string& error);

class ScenarioRunner {
 public:
  // A command of the game's own: gets the words after its name; returns false and sets `error`
  // when it fails. A built-in command's name is refused with a log line.
  using Command = std::function<bool(ScenarioHost&, const std::vector<std::string>& args, std::string& error)>;
  static void registerCommand(std::string name, Command command);

  explicit ScenarioRunner(ScenarioHost& host) : host_(host) {}

  // Runs every line; prints one progress line per line. False at the first line that fails,
  // after printing "FILE:LINE: ..." with what was expected and what was found.
  bool runFile(const std::string& path);
  bool runText(std::string_view text, const std::string& name);

  const std::string& failure() const { return failure_; }

 private:
  // Looks the line's first word up in the table of commands (scenario_commands.h) and runs it.
  bool runLine(const ScenarioLine& line, std::string& error);

  ScenarioHost& host_;
  std::string failure_;
  bool quit_ = false;
};

}  // namespace qz
