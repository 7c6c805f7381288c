#pragma once
// The finish line of a mission level. When the player's car crosses it, the car is handed to
// its AI driver, which drives on along the finishing route while the chase camera holds a fixed
// view, and the level is completed a tenth of a second of game time later.
#include "platform/engine/world.h"
#include "platform/reflect/reflect.h"
#include "platform/vehicle/car_ai.h"
#include "platform/vehicle/waypoint_container.h"

namespace qz {

class OntrigerCall : public Component {
 public:
  static constexpr float kCompleteDelay = 0.1f;

  Ref<CarAI> _canControlNow;  // the chosen car's AI driver, found before the first frame
  Ref<GameObject> Canvas;     // the gameplay controls, hidden at the finish
  Ref<GameObject> WronDirectionPanal;
  // The chasing helicopter (see ChaseTargetFollower); may be absent.
  Ref<Component> _ChaseTarget;
  Ref<WaypointContainer> aicar;  // the route driven after the finish
  Ref<GameObject> particle;      // the finish effect

  void start() override;
  void onTriggerEnter(Collider& other) override;

  // Delayed call by name: completes the level on the level controller.
  void levelCom();

  static void describe(TypeBuilder<OntrigerCall>& t);

 private:
  static GameObject* chosenCar();
};

}  // namespace qz
