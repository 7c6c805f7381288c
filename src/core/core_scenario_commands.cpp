#include "core/core_scenario_commands.h"

#include <cmath>
#include <cstdlib>
#include <string>

#include "platform/audio/audio_mixer.h"
#include "platform/automation/scenario.h"
#include "platform/engine/world.h"

namespace qz {

void registerCoreScenarioCommands() {
  ScenarioRunner::registerCommand(
      "destroy", [](ScenarioHost& host, const std::vector<std::string>& args, std::string& error) {
        if (args.size() != 1) return error = "usage: destroy PATH", false;
        GameObject* o = host.world().findByPath(args[0]);
        if (!o) return error = "no object at " + args[0], false;
        host.world().destroy(o);
        host.runFrame();
        return true;
      });
  ScenarioRunner::registerCommand(
      "sound", [](ScenarioHost&, const std::vector<std::string>& args, std::string& error) {
        char* end = nullptr;
        const float wanted = args.size() == 2 ? std::strtof(args[1].c_str(), &end) : 0.f;
        if (args.size() != 2 || args[0] != "master" || end != args[1].c_str() + args[1].size())
          return error = "usage: sound master VALUE", false;
        const float volume = AudioMixer::masterVolume();
        if (std::fabs(volume - wanted) <= 1e-5f) return true;
        return error = "found master volume " + std::to_string(volume), false;
      });
}

}  // namespace qz
