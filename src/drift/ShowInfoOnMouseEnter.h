#pragma once
// On a HUD element: an info box beside the pointer while the pointer is over the element.
#include "platform/engine/component.h"
#include "platform/engine/game_object.h"
#include "platform/engine/ref.h"
#include "platform/reflect/reflect.h"

namespace qz {

class ShowInfoOnMouseEnter : public Component {
 public:
  Ref<GameObject> info;
  float offsetX = 135.f;  // screen pixels
  float offsetY = -50.f;

  void start() override;
  void update() override;
  void onPointerEnter() override;
  void onPointerExit() override;

  static void describe(TypeBuilder<ShowInfoOnMouseEnter>& t);
};

}  // namespace qz
