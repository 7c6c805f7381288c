/*
 * Stands for one slot of the wheel: shows its prize at the start and, when a collider enters its
 * trigger, reports itself to the wheel as the selected slot.
 */
#include "rewards/WheelPart.h"

#include <string>

#include "platform/engine/game_object.h"
#include "platform/engine/world.h"
#include "platform/ui/plane_view.h"
#include "rewards/FortuneWheel.h"
#include "rewards/FortuneWheelConfig.h"

namespace qz {

QZ_DESCRIBE(WheelPart) { WheelPart::describe(t); }

void WheelPart::describe(TypeBuilder<WheelPart>& t) {
  t.field("spRend", &WheelPart::spRend);
  t.field("valueText", &WheelPart::valueText);
  t.field("pointCollider", &WheelPart::pointCollider);
  t.field("myIndex", &WheelPart::myIndex);
}

void WheelPart::start() {
  // The position among its siblings is the slot number, so reordering the children in the scene
  // changes which prize each one shows and reports.
  myIndex = transform().siblingIndex();
  const FortuneWheelConfig* config = world().findObjectOfType<FortuneWheelConfig>();
  if (PlaneText* label = valueText.get(); label && config) label->text = std::to_string(config->prizeOf(myIndex));
}

void WheelPart::onTriggerEnter2D(Collider2D&) {
  if (FortuneWheel* wheel = FortuneWheel::Instance()) wheel->SelectedReward(transform().siblingIndex());
}

}  // namespace qz
