/*
 * Registers script commands that either check the running world or change it. Each one validates
 * its arguments, does its lookup or comparison, and returns true on success or fills error and
 * returns false. The failure texts carry the measured values, so a failed script shows how far off
 * it was.
 */
#include "core/core_scenario_commands.h"

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "platform/audio/audio_mixer.h"
#include "platform/automation/scenario.h"
#include "platform/engine/world.h"
#include "platform/math/quaternion.h"

namespace qz {

namespace {

bool pose(ScenarioHost& host, const std::vector<std::string>& args, std::string& error) {
  const bool at = args.size() == 3 && args[1] == "at";
  char* end = nullptr;
  const float metres = args.size() == 4 ? std::strtof(args[3].c_str(), &end) : 0.f;
  // The number must use up the whole argument: in "2.5m" parsing stops at the m, so the usage text
  // is returned.
  const bool near = args.size() == 4 && args[1] == "near" && end == args[3].c_str() + args[3].size();
  if (!at && !near) return error = "usage: pose PATH at VIEW | pose PATH near TARGET METRES", false;
  const GameObject* moved = host.world().findByPath(args[0]);
  const GameObject* target = host.world().findByPath(args[2]);
  // Names the object that was not found; when both are missing, the first path is reported.
  if (!moved || !target) return error = "no object at " + (moved ? args[2] : args[0]), false;
  const Transform& a = moved->transform();
  const Transform& b = target->transform();
  const float apart = (a.position() - b.position()).magnitude();
  const float turned = Quaternion::angle(a.rotation(), b.rotation());
  // The near form looks at distance alone, so 1.6 m apart passes with METRES 2 at any rotation.
  // The at form needs both limits: 0.005 m and 0.3 degrees pass, 0.02 m fails however well the
  // rotations agree.
  if (near ? apart <= metres : apart <= 0.01f && turned <= 0.5f) return true;
  return error = fmt::format("found {:.2f} m and {:.1f} degrees from {}", apart, turned, args[2]), false;
}

}  // namespace

void registerCoreScenarioCommands() {
  ScenarioRunner::registerCommand("pose", pose);
  ScenarioRunner::registerCommand(
      "destroy", [](ScenarioHost& host, const std::vector<std::string>& args, std::string& error) {
        if (args.size() != 1) return error = "usage: destroy PATH", false;
        GameObject* o = host.world().findByPath(args[0]);
        if (!o) return error = "no object at " + args[0], false;
        host.world().destroy(o);
        // The frame is run here so that the script's next command meets the world without the
        // object.
        host.runFrame();
        return true;
      });
  ScenarioRunner::registerCommand(
      "sound", [](ScenarioHost&, const std::vector<std::string>& args, std::string& error) {
        char* end = nullptr;
        const float wanted = args.size() == 2 ? std::strtof(args[1].c_str(), &end) : 0.f;
        // The count is tested first, so args[0] and args[1] are read only when they exist.
        if (args.size() != 2 || args[0] != "master" || end != args[1].c_str() + args[1].size())
          return error = "usage: sound master VALUE", false;
        const float volume = AudioMixer::masterVolume();
        // A small tolerance, since a volume that went through float arithmetic may differ from the
        // parsed number in its last digits.
        if (std::fabs(volume - wanted) <= 1e-5f) return true;
        return error = "found master volume " + std::to_string(volume), false;
      });
}

}  // namespace qz
