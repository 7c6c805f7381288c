/*
 * Registers the two scene fields GameplayManager reads when a car is left or taken over; it copes
 * with either being empty.
 */
#include "level/switch/controllerCar.h"

namespace qz {

QZ_DESCRIBE(controllerCar) { controllerCar::describe(t); }

void controllerCar::describe(TypeBuilder<controllerCar>& t) {
  t.field("characterSpawnObject", &controllerCar::characterSpawnObject);
  t.field("carExhausts", &controllerCar::carExhausts);
}

}  // namespace qz
