/*
 * Lets a script hand the player's car to its AI driver and take it back. The drive command finds
 * the car and its CarAI, then either disables the driver or looks up a route, sets an optional
 * speed and enables it. Each failure fills the error text and returns false.
 */
#include "level/missions/mission_scenario_commands.h"

#include <charconv>
#include <string>
#include <vector>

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
  // The whole text must be the number: "60" passes, while "60kmh" stops at the k and is refused.
  return ec == std::errc{} && p == end;
}

bool drive(ScenarioHost& host, const std::vector<std::string>& args, std::string& error) {
  if (args.empty() || args.size() > 2) return error = "usage: drive PATH [KMH] | drive off", false;
  Car* car = VehicleSceneManager::playerCar();
  CarAI* ai = car ? car->getComponent<CarAI>() : nullptr;
  if (!ai) return error = car ? "the player's car has no AI driver" : "no player car", false;
  // Tested before the path lookup, so the word off is never taken as a route.
  if (args[0] == "off") {
    if (args.size() != 1) return error = "usage: drive off", false;
    ai->setEnabled(false);
    return true;
  }
  GameObject* routeObject = host.world().findByPath(args[0]);
  WaypointContainer* route = routeObject ? routeObject->getComponent<WaypointContainer>() : nullptr;
  if (!route) return error = "no WaypointContainer at " + args[0], false;
  // A bad speed returns before the driver is enabled or given the route; without a speed argument
  // targetSpeed keeps its present value.
  if (args.size() == 2 && !parseFloat(args[1], ai->targetSpeed)) return error = "not a speed: " + args[1], false;
  ai->setEnabled(true);
  ai->setWaypointContainer(route);
  return true;
}

}  // namespace

// Registered when the program starts, as the level commands are.
[[maybe_unused]] static const bool kRegistered = (registerMissionScenarioCommands(), true);

void registerMissionScenarioCommands() {
  ScenarioRunner::registerCommand("drive", drive);
}

}  // namespace qz
