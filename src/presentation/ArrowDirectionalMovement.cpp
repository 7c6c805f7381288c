/*
 * Scrolls the main texture of the object's material a little further each frame, and does nothing
 * without a renderer or material.
 */
#include "presentation/ArrowDirectionalMovement.h"

#include "platform/engine/game_object.h"
#include "platform/engine/world.h"
#include "platform/render_data/material.h"
#include "platform/render_data/renderer.h"

namespace qz {

QZ_DESCRIBE(ArrowDirectionalMovement) { ArrowDirectionalMovement::describe(t); }

void ArrowDirectionalMovement::describe(TypeBuilder<ArrowDirectionalMovement>& t) {
  t.field("Scrollx", &ArrowDirectionalMovement::Scrollx);
  t.field("Scrolly", &ArrowDirectionalMovement::Scrolly);
}

void ArrowDirectionalMovement::update() {
  Renderer* r = getComponent<Renderer>();
  Material* m = r ? r->material() : nullptr;
  if (!m) return;
  // The offset comes from total time, not from added steps: at 0.5 per second it is 1.5 after 3 s.
  const float t = world().time();
  m->setMainTextureOffset({t * Scrollx, t * Scrolly});
}

}  // namespace qz
