#include "level/controller/level_scenario_commands.h"

#include <charconv>
#include <string>
#include <vector>

#include "core/QZ_SaveData.h"
#include "platform/automation/scenario.h"

namespace qz {

namespace {
bool parseInt(const std::string& text, int& out) {
  const char* end = text.data() + text.size();
  auto [p, ec] = std::from_chars(text.data(), end, out);
  return ec == std::errc{} && p == end;
}
}  // namespace

// Also registered when the program starts, as component types are, so scripts can use them
// whether or not the game's registry has called this yet; registering twice replaces the same.
[[maybe_unused]] static const bool kRegistered = (registerLevelScenarioCommands(), true);

void registerLevelScenarioCommands() {
  ScenarioRunner::registerCommand(
      "level", [](ScenarioHost&, const std::vector<std::string>& args, std::string& error) {
        int n = 0;
        if (args.size() == 1 && parseInt(args[0], n)) {
          QZ_SaveData::Instance().CurrentLevel = n;
          return true;
        }
        if (args.size() == 2 && args[0] == "is" && parseInt(args[1], n)) {
          const int current = QZ_SaveData::Instance().CurrentLevel;
          if (current == n) return true;
          return error = "found CurrentLevel " + std::to_string(current), false;
        }
        return error = "usage: level N | level is N", false;
      });
}

}  // namespace qz
