/*
 * Passes each 2D contact on to the fortune wheel as a tick, if a wheel exists, and falls back to
 * its own sprite when none is set.
 */
#include "rewards/DotForSound.h"

#include "platform/engine/game_object.h"
#include "platform/ui/plane_view.h"
#include "rewards/FortuneWheel.h"

namespace qz {

QZ_DESCRIBE(DotForSound) { DotForSound::describe(t); }

void DotForSound::describe(TypeBuilder<DotForSound>& t) { t.field("pointSprite", &DotForSound::pointSprite); }

void DotForSound::awake() {
  if (!pointSprite) pointSprite = getComponent<PlaneSprite>();
}

void DotForSound::onCollisionEnter2D(const Collision2D&) {
  if (FortuneWheel* wheel = FortuneWheel::Instance()) wheel->PlayHitClip();
}

}  // namespace qz
