#include "level/missions/mission_scenario_commands.h"

#include <charconv>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "platform/automation/scenario.h"
#include "platform/engine/world.h"
#include "platform/vehicle/car.h"
#include "platform/vehicle/car_ai.h"
#include "platform/vehicle/vehicle_scene_manager.h"
#include "platform/vehicle/waypoint_container.h"

namespace qz {

namespace {

bool parseFloat(const std::string& text, float& out) {
  const char* end = text.data() + text.size();
  auto [p, ec] = std::from_chars(text.data(), end, out);
  return ec == std::errc{} && p == end;
}

bool drive(ScenarioHost& host, const std::vector<std::string>& args, std::string& error) {
  if (args.empty() || args.size() > 2) return error = "usage: drive PATH [KMH] | drive off", false;
  Car* car = VehicleSceneManager::playerCar();
  CarAI* ai = car ? car->getComponent<CarAI>() : nullptr;
  if (!ai) return error = car ? "the player's car has no AI driver" : "no player car", false;
  if (args[0] == "off") {
    if (args.size() != 1) return error = "usage: drive off", false;
    ai->setEnabled(false);
    return true;
  }
  GameObject* routeObject = host.world().findByPath(args[0]);
  WaypointContainer* route = routeObject ? routeObject->getComponent<WaypointContainer>() : nullptr;
  if (!route) return error = "no WaypointContainer at " + args[0], false;
  if (args.size() == 2 && !parseFloat(args[1], ai->targetSpeed)) return error = "not a speed: " + args[1], false;
  ai->setEnabled(true);
  ai->setWaypointContainer(route);
  return true;
}

// Where a car was put is checked by distance: no scene field holds a position.
bool near(ScenarioHost& host, const std::vector<std::string>& args, std::string& error) {
  float metres = 0.f;
  if (args.size() != 3 || !parseFloat(args[2], metres)) return error = "usage: near PATH PATH METRES", false;
  const GameObject* a = host.world().findByPath(args[0]);
  const GameObject* b = host.world().findByPath(args[1]);
  if (!a || !b) return error = "no object at " + (a ? args[1] : args[0]), false;
  const float apart = Vector3::distance(a->transform().position(), b->transform().position());
  if (apart <= metres) return true;
  return error = fmt::format("found {:.2f} m apart", apart), false;
}

}  // namespace

// Registered when the program starts, as the level commands are.
[[maybe_unused]] static const bool kRegistered = (registerMissionScenarioCommands(), true);

void registerMissionScenarioCommands() {
  ScenarioRunner::registerCommand("drive", drive);
  ScenarioRunner::registerCommand("near", near);
}

}  // namespace qz
