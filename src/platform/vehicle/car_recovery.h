#pragma once
// Puts the player's car back on the road when it is lost: over the void past the map's edge,
// fallen far below the roads, or lying on its side or roof. It watches the car every physics
// step (when `automatic`), and resetPlayerCar does the same at once for a reset button.
//
// The car is put down upright on the nearest road (a collider on roadLayers), a little inside
// its edge, heading along the road the way the car pointed, and standing still. Nothing else
// about the car or the game changes: fuel, damage, nitro and the level's progress stay.
#include <vector>

#include "platform/engine/component.h"
#include "platform/math/quaternion.h"
#include "platform/math/vector3.h"
#include "platform/physics/layer_mask.h"

namespace qz {

class Car;
class Collider;
template <typename T>
class TypeBuilder;

class CarRecovery : public Component {
 public:
  // ---- scene ----
  LayerMask roadLayers = 0;    // the roads cars are put back on
  bool automatic = true;
  float voidDepth = 60.f;      // nothing solid this far below the car: it is over the void (m)
  float fallDepth = 20.f;      // this far below the lowest road: it fell off the map (m)
  float lostTime = 0.5f;       // seconds over the void before it is put back
  float upsideDownTime = 2.5f; // seconds on its side or roof, nearly still, before it is righted
  float edgeInset = 2.5f;      // metres from the road's edge its centre is put down at, at least
  float lift = 0.5f;           // metres above the road surface

  // ---- state ----
  int recoveries = 0;  // cars put back since the scene started

  // The player's car back on the nearest road now; false (logged) with no car or no road.
  bool resetPlayerCar();
  // The same for any car.
  bool recover(Car& car);
  // Where `car` would be put back: false when the scene has no road.
  bool placeFor(const Car& car, Vector3& position, Quaternion& rotation) const;

  static void describe(TypeBuilder<CarRecovery>& t);

  void fixedUpdate() override;

 private:
  bool overVoid(const Car& car) const;
  float lowestRoad() const;
  mutable std::vector<Collider*> colliders_;  // scratch of lowestRoad, kept for its storage

  float lostFor_ = 0.f;
  float upsideDownFor_ = 0.f;
  const Car* watched_ = nullptr;
};

}  // namespace qz
