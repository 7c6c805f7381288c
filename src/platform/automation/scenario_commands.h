#pragma once
// The table of scenario line kinds (private to automation/): the built-in ones and those the game
// registers through ScenarioRunner::registerCommand, looked up by a line's first word.
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/automation/scenario.h"

namespace qz {

// What a line's handler works with: the game it drives and the run the line belongs to.
struct ScenarioContext {
  ScenarioHost& host;
  bool& quit;  // set when the game has ended: no further frames or lines run

  void runFrames(int n) {
    for (int i = 0; i < n && !quit && host.running(); ++i) host.runFrame();
  }
};

struct ScenarioCommand {
  // Gets the words after the command's name; false with `error` set when the line fails.
  std::function<bool(ScenarioContext&, const std::vector<std::string>& args, std::string& error)> run;
  bool builtIn = false;
};

using ScenarioCommandTable = std::map<std::string, ScenarioCommand, std::less<>>;

// The table, the built-in commands already in it (scenario_commands.cpp).
ScenarioCommandTable& scenarioCommands();

}  // namespace qz
