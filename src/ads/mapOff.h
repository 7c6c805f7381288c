#pragma once
// Hides the minimap while its object is active (a panel over the map's corner), optionally with
// the medium-rectangle banner in its place.
#include "platform/engine/component.h"
#include "platform/engine/game_object.h"
#include "platform/engine/ref.h"
#include "platform/reflect/reflect.h"

namespace qz {

class mapOff : public Component {
 public:
  Ref<GameObject> mapObject;
  bool bigBanner = false;

  void onEnable() override;
  void onDisable() override;
  void offBigBanner();

  static void describe(TypeBuilder<mapOff>& t);
};

}  // namespace qz
