#pragma once
// On each drivable car: where the character steps out when the player leaves it, and the
// exhausts that get the scene's air effect and camera when the player gets in.
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/game_object.h"
#include "platform/engine/ref.h"
#include "platform/reflect/reflect.h"
#include "platform/vehicle/car_exhaust.h"

namespace qz {

class controllerCar : public Component {
 public:
  Ref<GameObject> characterSpawnObject;
  std::vector<Ref<CarExhaust>> carExhausts;

  static void describe(TypeBuilder<controllerCar>& t);
};

}  // namespace qz
