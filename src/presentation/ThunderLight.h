#pragma once
// A storm's lightning: every 20 s of game time the light flickers through a short flash and goes
// dark; until the first flash it keeps the intensity the scene gave it.
#include "platform/engine/component.h"
#include "platform/engine/ref.h"
#include "platform/engine/routine.h"
#include "platform/reflect/reflect.h"

namespace qz {

class Light;

class ThunderLight : public Component {
 public:
  Ref<Light> _light;

  void awake() override;
  void onEnable() override;

  static void describe(TypeBuilder<ThunderLight>& t);

 private:
  Routine flashes();
};

}  // namespace qz
