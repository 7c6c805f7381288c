/*
 * Small helpers for gadgets that act on a car or a HUD button. The car reference belongs to the
 * caller and is updated in place; it stays as it was when the player has no car.
 */
#include "gadgets/gadget_support.h"

#include "level/switch/GameplayManager.h"
#include "platform/engine/game_object.h"
#include "platform/physics/rigidbody.h"
#include "platform/ui/button.h"
#include "platform/vehicle/car.h"
#include "platform/vehicle/vehicle_scene_manager.h"

namespace qz::gadgets {

std::string stockLabel(int left) { return left <= 0 ? "AD" : std::to_string(left); }

void followDrivenCar(Ref<GameObject>& car) {
  if (Car* driven = VehicleSceneManager::playerCar(); driven && &driven->gameObject() != car.get())
    car = &driven->gameObject();
}

void followDrivenCar(Ref<Car>& car) {
  if (Car* driven = VehicleSceneManager::playerCar(); driven && driven != car.get()) car = driven;
}

void setInteractable(const Ref<Button>& button, bool on) {
  if (Button* b = button.get()) b->interactable = on;
}

bool holdWhileOnFoot(Car& car) {
  const GameplayManager* gm = GameplayManager::instance.get();
  if (!gm || !gm->walkerObject || !gm->walkerObject->activeInHierarchy()) return false;
  // Looks the body up on the car when car.rigid is unset; with no body at all, just the engine is
  // stopped.
  if (Rigidbody* body = car.rigid ? car.rigid.get() : car.getComponent<Rigidbody>()) body->setIsKinematic(true);
  car.engineRunning = false;
  return true;
}

}  // namespace qz::gadgets
