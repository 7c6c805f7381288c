#pragma once
// The navigation view's camera: held at a fixed offset from the player, never turned. It moves
// at the end of each frame, after everything else has moved the player.
#include "platform/engine/component.h"
#include "platform/engine/ref.h"
#include "platform/engine/routine.h"
#include "platform/math/vector3.h"
#include "platform/reflect/reflect.h"

namespace qz {

class targetCameraForNav : public Component {
 public:
  static inline Ref<targetCameraForNav> instance;

  Ref<GameObject> player;
  Vector3 offset{};

  void awake() override;
  void onEnable() override;
  void onDisable() override;
  void start() override;
  void lateUpdate() override;

  static void describe(TypeBuilder<targetCameraForNav>& t);

 private:
  void findPlayer();
  Routine takeFirstCar();
  Routine follow();
};

}  // namespace qz
