/*
 * Pays the coins once in awake(), then moves the flyer frame by frame in update() until its age
 * reaches the lifetime.
 */
#include "level/missions/CoinBurst.h"

#include "core/QZ_SaveData.h"
#include "core/text_formats.h"
#include "platform/engine/world.h"
#include "platform/math/mathf.h"
#include "platform/ui/rect_layout.h"
#include "platform/ui/text.h"

namespace qz {

QZ_DESCRIBE(CoinBurst) { CoinBurst::describe(t); }

void CoinBurst::describe(TypeBuilder<CoinBurst>& t) {
  t.field("coins", &CoinBurst::coins);
  t.field("label", &CoinBurst::label);
  t.field("flyer", &CoinBurst::flyer);
  t.field("flyTo", &CoinBurst::flyTo);
  t.field("lifetime", &CoinBurst::lifetime);
}

void CoinBurst::awake() {
  QZ_SaveData::Instance().addCoins(coins);
  if (Text* shown = label.get()) shown->text = "+" + text::grouped(coins);
  if (RectLayout* f = flyer.get()) from_ = f->anchorMin;
}

void CoinBurst::update() {
  age_ += world().unscaledDeltaTime();
  // The motion is eased: a quarter of the way through the lifetime t is about 0.16, at half it is
  // 0.5. A lifetime of zero or less skips the division and goes straight to the end.
  const float t = lifetime > 0.f ? Mathf::smoothStep(0.f, 1.f, age_ / lifetime) : 1.f;
  if (RectLayout* f = flyer.get()) f->setAnchor(Vector2::lerp(from_, flyTo, t));
  if (age_ >= lifetime && !gameObject().destroyRequested()) world().destroy(&gameObject());
}

}  // namespace qz
