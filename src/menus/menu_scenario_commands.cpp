// Scenario commands for the menus' engine-side state, registered when this file is linked:
//   quality level N                 expects the engine's current quality level
//   quality set N                   sets it (as a new process starts: scripts use it after a restart)
//   quality shadows NAME            expects the shadow quality (Disable, HardOnly, All)
//   controller scheme NAME          expects the car package's control scheme
//   controller units NAME           expects the car package's speed unit (KMH, MPH)
//   profile generated-name PATH     expects "Player_" and a number from 1000 to 9998 at PATH
//                                   and under "userName"
#include <optional>
#include <string>
#include <vector>

#include "core/pref_keys.h"
#include "menus/ProfileHandler.h"
#include "platform/automation/scenario.h"
#include "platform/automation/ui_actions.h"
#include "platform/render_data/render_settings.h"
#include "platform/vehicle/vehicle_settings.h"

namespace qz {
namespace {

using Args = std::vector<std::string>;

template <typename E>
std::string nameOf(E value) {
  const EnumNames n = qzEnumNames(static_cast<E*>(nullptr));
  const auto i = size_t(value);
  return i < n.names.size() ? std::string(n.names[i]) : std::to_string(i);
}

bool quality(ScenarioHost&, const Args& args, std::string& error) {
  const std::string usage = "usage: quality level N | quality set N | quality shadows NAME";
  if (args.size() != 2) return error = usage, false;
  if (args[0] == "shadows") {
    const std::string found = nameOf(QualitySettings::shadows());
    if (found == args[1]) return true;
    return error = "found shadows " + found, false;
  }
  const std::optional<int> n = ProfileHandler::parseWholeNumber(args[1]);
  if (!n) return error = usage, false;
  if (args[0] == "set") {
    QualitySettings::setQualityLevel(*n);
    return true;
  }
  if (args[0] != "level") return error = usage, false;
  if (QualitySettings::getQualityLevel() == *n) return true;
  return error = "found quality level " + std::to_string(QualitySettings::getQualityLevel()), false;
}

bool controller(ScenarioHost&, const Args& args, std::string& error) {
  if (args.size() != 2 || (args[0] != "scheme" && args[0] != "units"))
    return error = "usage: controller scheme NAME | controller units NAME", false;
  const VehicleSettings& settings = VehicleSettings::instance();
  const std::string found = args[0] == "scheme" ? nameOf(settings.mobileController) : nameOf(settings.units);
  if (found == args[1]) return true;
  return error = "found " + args[0] + " " + found, false;
}

bool generatedName(const std::string& text) {
  const std::string_view prefix = ProfileHandler::kGeneratedNamePrefix;
  if (text.size() != prefix.size() + 4 || text.compare(0, prefix.size(), prefix) != 0) return false;
  const std::optional<int> n = ProfileHandler::parseWholeNumber(text.substr(prefix.size()));
  return n && text[prefix.size()] != '+' && *n >= ProfileHandler::kGeneratedNameMin &&
         *n < ProfileHandler::kGeneratedNameEnd;
}

bool profile(ScenarioHost& host, const Args& args, std::string& error) {
  if (args.size() != 2 || args[0] != "generated-name") return error = "usage: profile generated-name PATH", false;
  std::string shown, why;
  if (!ui_actions::text(host.world(), args[1], shown, why)) return error = why, false;
  const std::string stored = readPref(keys::userName);
  if (!generatedName(shown)) return error = "found \"" + shown + "\" at " + args[1], false;
  if (stored != shown) return error = "found \"" + stored + "\" stored under userName", false;
  return true;
}

const bool registered = [] {
  ScenarioRunner::registerCommand("quality", quality);
  ScenarioRunner::registerCommand("controller", controller);
  ScenarioRunner::registerCommand("profile", profile);
  return true;
}();

}  // namespace
}  // namespace qz
