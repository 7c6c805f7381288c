/*
 * Collisions become hits here: a contact has to pass the speed test, the cooldown gate oneTime and
 * the layer test before it raises HitCount. The bar is then redrawn from that count, and at zero
 * or below the wreck panel opens and the drag rises. Every accepted contact starts the cooldown
 * routine, which reopens the gate when it ends.
 */
#include "level/condition/carDamager.h"

#include "core/set_active.h"
#include "level/condition/car_condition_rules.h"
#include "level/controller/QZ_GameController.h"
#include "platform/engine/world.h"
#include "platform/physics/collision.h"
#include "platform/physics/rigidbody.h"
#include "platform/vehicle/car.h"

namespace qz {

QZ_DESCRIBE(carDamager) { carDamager::describe(t); }

void carDamager::describe(TypeBuilder<carDamager>& t) {
  t.field("collisionThreshold", &carDamager::collisionThreshold);
  t.field("HitCount", &carDamager::HitCount);
  t.field("oneTime", &carDamager::oneTime);
  t.method("repairCar", &carDamager::repairCar);
}

void carDamager::start() {
  if (!_instance) _instance = this;
  showHealth(1.f);
}

// Deactivation ends the cooldown routine; without this the car would never take a hit again.
void carDamager::onDisable() { oneTime = false; }

void carDamager::onCollisionEnter(const Collision& collision) {
  if (!impactCounts(collision.relativeVelocity.magnitude(), collisionThreshold) || oneTime) return;
  // These layers cost no health but still start the cooldown, so a hard hit within the next second
  // is ignored as well.
  if (collision.gameObject && layerNeverDamages(collision.gameObject->layer())) {
    oneTime = true;
    startRoutine(cooldown());
    return;
  }
  HitCount += 1.f;
  // Recomputed from the whole count, so 8 hits give 0.5 and 16 give 0; further hits go negative
  // and run the wreck steps again.
  const float health = healthAfterHits(HitCount);
  showHealth(health);
  if (health <= 0.f) {
    QZ_GameController* gc = QZ_GameController::instance.get();
    if (gc) setActive(gc->damagePanel, true);
    // Slow the car that was hit; the first active car could be a parked one.
    Car* car = getComponent<Car>();
    if (!car) car = world().findObjectOfType<Car>();
    if (car && car->rigid) car->rigid->setDrag(kWreckedDrag);
  }
  startRoutine(cooldown());
  oneTime = true;
}

void carDamager::repairCar() {
  // Only the count and the bar are reset here; the drag set by a wreck is left alone.
  HitCount = 0.f;
  showHealth(1.f);
}

Routine carDamager::cooldown() {
  co_await WaitSeconds{kHitCooldown};
  oneTime = false;
}

void carDamager::showHealth(float fill) {
  QZ_GameController* gc = QZ_GameController::instance.get();
  if (gc && gc->damagerFillBar) gc->damagerFillBar->setFillAmount(fill);
}

}  // namespace qz
