/*
 * Runs the finish in two steps: the trigger hands over the car, camera and chaser at once, then a
 * delayed call reports the win to the level controller. The chosen car is found through the
 * controller's list and the saved driver index, so both must be in place before start.
 */
#include "level/controller/OntrigerCall.h"

#include "core/QZ_SaveData.h"
#include "core/set_active.h"
#include "level/controller/ChaseTargetFollower.h"
#include "level/controller/QZ_GameController.h"
#include "platform/physics/collider.h"
#include "platform/vehicle/chase_camera.h"

namespace qz {

QZ_DESCRIBE(OntrigerCall) { OntrigerCall::describe(t); }

void OntrigerCall::describe(TypeBuilder<OntrigerCall>& t) {
  t.field("_canControlNow", &OntrigerCall::_canControlNow);
  t.field("Canvas", &OntrigerCall::Canvas);
  t.field("WronDirectionPanal", &OntrigerCall::WronDirectionPanal);
  t.field("_ChaseTarget", &OntrigerCall::_ChaseTarget);
  t.field("aicar", &OntrigerCall::aicar);
  t.field("particle", &OntrigerCall::particle);
  t.method("levelCom", &OntrigerCall::levelCom);
}

GameObject* OntrigerCall::chosenCar() {
  QZ_GameController* controller = QZ_GameController::instance.get();
  if (!controller) return nullptr;
  const int chosen = QZ_SaveData::Instance().finalPlayer();
  const auto& players = controller->players;
  // Comparing indexes instead of subscripting makes a negative or too large choice end in null.
  for (size_t i = 0; i < players.size(); ++i)
    if (static_cast<int>(i) == chosen) return players[i].get();
  return nullptr;
}

void OntrigerCall::start() {
  // Runs after the controller's awake has mended the stored index; without a car or an AI driver
  // the reference is not filled here.
  if (GameObject* car = chosenCar()) _canControlNow = car->getComponent<CarAI>();
}

void OntrigerCall::onTriggerEnter(Collider& other) {
  if (!other.gameObject().compareTag("Player")) return;
  setActive(particle, true);
  // Without an AI driver the rest of the finish still runs, so the level can be completed.
  if (CarAI* ai = _canControlNow.get()) {
    ai->setEnabled(true);
    ai->setWaypointContainer(aicar.get());
  }
  setActive(Canvas, false);
  setActive(WronDirectionPanal, false);
  if (auto* camera = world().findObjectOfType<ChaseCamera>()) camera->setMode(CameraMode::FIXED);
  // A helicopter that is not chasing anything keeps chasing nothing.
  if (auto* heli = dynamic_cast<ChaseTargetFollower*>(_ChaseTarget.get()); heli && heli->chaseTarget())
    heli->setChaseTarget(chosenCar());
  // The name has to stay the same as the one registered in describe.
  invoke("levelCom", kCompleteDelay);
}

void OntrigerCall::levelCom() {
  if (QZ_GameController::instance) QZ_GameController::instance->levelCompleted();
}

}  // namespace qz
