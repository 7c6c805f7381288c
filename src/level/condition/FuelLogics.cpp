#include "level/condition/FuelLogics.h"

#include "core/QZ_SoundManager.h"
#include "level/condition/car_condition_rules.h"
#include "platform/engine/world.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"
#include "platform/vehicle/car.h"
#include "platform/vehicle/vehicle_scene_manager.h"

namespace qz {

QZ_DESCRIBE(FuelLogics) { FuelLogics::describe(t); }

void FuelLogics::describe(TypeBuilder<FuelLogics>& t) {
  t.field("speed", &FuelLogics::speed);
  t.method("ActivateAgain", &FuelLogics::ActivateAgain);
}

void FuelLogics::update() { transform().rotate({0.f, speed * 180.f * world().deltaTime(), 0.f}, Space::Self); }

void FuelLogics::onTriggerEnter(Collider& other) {
  // A car touches with several colliders in one step; only the first may take the can.
  if (!gameObject().activeInHierarchy() || other.tag() != "Player") return;
  if (Car* car = VehicleSceneManager::playerCar()) {
    car->fuelTank = fuelAfterPickup(car->fuelTank);
    car->startEngine();
    if (Rigidbody* body = car->rigid.get()) body->setIsKinematic(false);
  }
  gameObject().setActive(false);
  if (QZ_SoundManager::instance) QZ_SoundManager::instance->PlayAchievementSound();
  // A delayed call by name outlives the deactivation, so the can brings itself back.
  invoke("ActivateAgain", kRespawnDelay);
}

void FuelLogics::ActivateAgain() { gameObject().setActive(true); }

}  // namespace qz
