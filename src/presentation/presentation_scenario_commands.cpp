/*
 * Registers a scenario check that finds an object by path, reads a bool parameter from its
 * Animator and compares it with the expected word.
 */
#include "presentation/presentation_scenario_commands.h"

#include <string>
#include <vector>

#include "platform/anim/animator.h"
#include "platform/automation/scenario.h"
#include "platform/engine/game_object.h"
#include "platform/engine/world.h"

namespace qz {

// Also registered when the program starts, as component types are; registering twice replaces
// the same.
[[maybe_unused]] static const bool kRegistered = (registerPresentationScenarioCommands(), true);

void registerPresentationScenarioCommands() {
  ScenarioRunner::registerCommand(
      "animator", [](ScenarioHost& host, const std::vector<std::string>& w, std::string& error) {
        // The words exclude the command's own name, so w[0] is already the path. On failure the
        // comma operator first stores the message in error, then yields false as the result.
        if (w.size() != 3 || (w[2] != "true" && w[2] != "false"))
          return error = "usage: animator PATH NAME true|false", false;
        const GameObject* o = host.world().findByPath(w[0]);
        const Animator* anim = o ? o->getComponent<Animator>() : nullptr;
        if (!anim) return error = "no Animator at " + w[0], false;
        const bool found = anim->getBool(w[1]);
        if (found == (w[2] == "true")) return true;
        return error = w[1] + " is " + (found ? "true" : "false"), false;
      });
}

}  // namespace qz
