#include "presentation/targetCameraForNav.h"

#include "platform/engine/game_object.h"
#include "platform/engine/world.h"
#include "platform/vehicle/car.h"

namespace qz {

QZ_DESCRIBE(targetCameraForNav) { targetCameraForNav::describe(t); }

void targetCameraForNav::describe(TypeBuilder<targetCameraForNav>& t) {
  t.field("player", &targetCameraForNav::player);
  t.field("offset", &targetCameraForNav::offset);
}

void targetCameraForNav::awake() { instance = this; }

// Whoever holds the "Player" tag now: after a change of car or getting out, re-activating the
// camera makes it follow the new holder.
void targetCameraForNav::onEnable() { findPlayer(); }
void targetCameraForNav::onDisable() { findPlayer(); }

void targetCameraForNav::findPlayer() { player = world().findWithTag("Player"); }

void targetCameraForNav::start() { startRoutine(takeFirstCar()); }

Routine targetCameraForNav::takeFirstCar() {
  co_await EndOfFrame{};
  if (!player)
    if (Car* car = world().findObjectOfType<Car>()) player = &car->gameObject();
}

void targetCameraForNav::lateUpdate() { startRoutine(follow()); }

Routine targetCameraForNav::follow() {
  co_await EndOfFrame{};
  if (player) transform().setPosition(player->transform().position() + offset);
}

}  // namespace qz
