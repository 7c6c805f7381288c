#pragma once
// Something that works on the car the player drives (the jump ramp, the spring jump): the
// switch hands it each drivable car it makes for the player. The gadgets come with a later
// subsystem and implement this next to Component; the parked car's controllerObject names them
// in the scene.
namespace qz {

class GameObject;

class PlayerCarFollower {
 public:
  virtual void followPlayerCar(GameObject& car) = 0;

 protected:
  ~PlayerCarFollower() = default;
};

}  // namespace qz
