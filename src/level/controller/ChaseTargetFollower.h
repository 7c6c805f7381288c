#pragma once
// Something that chases a scene object (the helicopter over a mission): the finish line hands it
// the player's car only when it is already chasing something. It comes with a later subsystem and
// implements this next to Component; the finish line's _ChaseTarget names it in the scene.
namespace qz {

class GameObject;

class ChaseTargetFollower {
 public:
  virtual GameObject* chaseTarget() const = 0;
  virtual void setChaseTarget(GameObject* target) = 0;

 protected:
  ~ChaseTargetFollower() = default;
};

}  // namespace qz
