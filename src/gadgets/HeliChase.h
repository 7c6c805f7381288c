#pragma once
// A helicopter (or camera rig) that trails its target from 7.5 m above it, turning to the
// target's heading. The finish line of a mission points it at the player's car.
#include "level/controller/ChaseTargetFollower.h"
#include "platform/engine/component.h"
#include "platform/engine/game_object.h"
#include "platform/engine/ref.h"
#include "platform/reflect/reflect.h"

namespace qz::Skyvorn {

class HeliChase : public Component, public ChaseTargetFollower {
 public:
  // The scene-wide single instance, set when created.
  static inline Ref<HeliChase> instace;

  Ref<GameObject> ChaseTarget;
  float ChaseSpeed = 1.f;  // smoothing rate per second

  void awake() override;
  void lateUpdate() override;

  GameObject* chaseTarget() const override { return ChaseTarget.get(); }
  void setChaseTarget(GameObject* target) override { ChaseTarget = target; }

  static void describe(TypeBuilder<HeliChase>& t);
};

}  // namespace qz::Skyvorn
