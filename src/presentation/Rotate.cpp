/*
 * Accumulates the turn in a stored set of Euler angles, read from the transform once in start and
 * never read back.
 */
#include "presentation/Rotate.h"

#include "platform/engine/game_object.h"
#include "platform/engine/world.h"

namespace qz {

QZ_DESCRIBE(Rotate) { Rotate::describe(t); }
QZ_DESCRIBE(Rotation) { Rotation::describe(t); }

namespace {
// Writes the whole orientation from angle, so a rotation set by other code after start is lost at
// the next update.
void turn(Transform& t, Vector3& angle, float degreesPerSecond, float dt) {
  angle.y += degreesPerSecond * dt;
  t.setEulerAngles(angle);
}
}  // namespace

void Rotate::describe(TypeBuilder<Rotate>&) {}
void Rotate::start() { angle = transform().eulerAngles(); }
void Rotate::update() { turn(transform(), angle, 100.f, world().deltaTime()); }

void Rotation::describe(TypeBuilder<Rotation>& t) { t.field("speed", &Rotation::speed); }
void Rotation::start() { angle = transform().eulerAngles(); }
void Rotation::update() { turn(transform(), angle, speed, world().deltaTime()); }

}  // namespace qz
