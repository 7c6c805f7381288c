/*
 * Copies the state of the car from source() into plain fields once per update, so that readers
 * need not find the car themselves.
 */
#include "platform/vehicle/dashboard_inputs.h"

#include "platform/reflect/reflect.h"
#include "platform/vehicle/vehicle_scene_manager.h"

namespace qz {

void DashboardInputs::describe(TypeBuilder<DashboardInputs>& t) { t.field("car", &DashboardInputs::car); }
QZ_DESCRIBE(DashboardInputs) { DashboardInputs::describe(t); }

Car* DashboardInputs::source() const {
  if (Car* c = car.get()) return c;
  // Looked up again at each call, so a change of player car is followed.
  return VehicleSceneManager::playerCar();
}

void DashboardInputs::update() {
  const Car* c = source();
  // Without a car the fields keep their last values.
  if (!c) return;
  RPM = c->engineRPM;
  KMH = c->speed;
  Gear = c->currentGear;
  NGear = c->NGear;
  changingGear = c->changingGear;
  direction = c->direction;
  ABS = c->absActive;
  ESP = c->espActive || c->tractionAssistActive;
  Park = c->parkingBrake;
  Headlights = c->headlightsOn;
  indicators = c->indicatorsOn;
}

}  // namespace qz
