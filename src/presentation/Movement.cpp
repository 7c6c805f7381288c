/*
 * Moves objects by speed times frame time, so the distance covered in a second does not depend on
 * the frame rate.
 */
#include "presentation/Movement.h"

#include "platform/engine/game_object.h"
#include "platform/engine/world.h"
#include "platform/vehicle/hud_button.h"

namespace qz {

QZ_DESCRIBE(Movement) { Movement::describe(t); }
QZ_DESCRIBE(PlayerExample) { PlayerExample::describe(t); }

void Movement::describe(TypeBuilder<Movement>& t) { t.field("movementVector", &Movement::movementVector); }

void Movement::update() { transform().setPosition(transform().position() + movementVector * world().deltaTime()); }

void PlayerExample::describe(TypeBuilder<PlayerExample>& t) {
  t.field("moveSpeed", &PlayerExample::moveSpeed);
  t.field("joystick", &PlayerExample::joystick);
}

void PlayerExample::update() {
  if (!joystick) return;
  const Vector2 in = joystick->value;
  // In local axes: right is x, forward is z.
  Vector3 direction = Vector3::right() * in.x + Vector3::forward() * in.y;
  // Normalizing drops the stick's tilt: (0.3, 0.4) becomes (0.6, 0.8), so a half push still moves
  // at full moveSpeed. Near zero there is no direction to normalize and the object stays put.
  direction = direction.magnitude() > 0.00001f ? direction.normalized() : Vector3::zero();
  transform().translate(direction * moveSpeed * world().deltaTime(), Space::Self);
}

}  // namespace qz
