/*
 * Judges a collider entering the trigger: it confirms the player's car, fetches the two global
 * controllers, then takes the success or failure branch by speed. The panels and texts belong to
 * GameplayManager, the capture effect to the detector.
 */
#include "drift/cameraDetector.h"

#include <string>

#include "core/set_active.h"
#include "level/controller/QZ_GameController.h"
#include "level/switch/GameplayManager.h"
#include "platform/engine/game_object.h"
#include "platform/physics/collider.h"
#include "platform/ui/text.h"
#include "platform/vehicle/car.h"

namespace qz {

QZ_DESCRIBE(cameraDetector) { cameraDetector::describe(t); }

void cameraDetector::describe(TypeBuilder<cameraDetector>& t) {
  t.field("speed", &cameraDetector::speed);
  t.field("captureEffect", &cameraDetector::captureEffect);
}

namespace {
constexpr int kPlayerCarLayer = 6;
}

void cameraDetector::onTriggerEnter(Collider& other) {
  GameObject& object = other.gameObject();
  const Car* car = object.getComponent<Car>();
  // Both conditions are read from the collider's own object, so the layer and the Car must sit on
  // that same object.
  if (object.layer() != kPlayerCarLayer || !car) return;
  GameplayManager* manager = GameplayManager::instance.get();
  const QZ_GameController* game = QZ_GameController::instance.get();
  if (!manager || !game) return;
  // The test is on the car's own speed; the number shown is the dashboard's.
  const std::string shown = std::to_string(game->mySpeed) + "km/h";
  // A tie succeeds: with `speed` at 80, a car at 80.0 passes and one at 79.9 fails.
  if (car->speed >= static_cast<float>(speed)) {
    setActive(manager->ReachspeedCheckObject, true);
    if (Text* label = manager->TargetReachspeedCheckText.get()) label->text = "Speed Captured " + shown;
    setActive(captureEffect, true);
    // Slows the whole game to 40 percent, not just this car.
    Time::setTimeScale(0.4f);
  } else {
    setActive(manager->LowspeedCheckText, true);
    if (Text* label = manager->LowspeedCheckText.get()) label->text = "Too Low Speed Captured " + shown;
    setActive(captureEffect, true);
  }
}

}  // namespace qz
