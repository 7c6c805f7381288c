#pragma once
// A one-use boost zone: while the player's car (a collider on the zone-car layer) is inside it
// holds a driving HUD button pressed and lets the chase camera's view widen to 90 degrees; when
// the car leaves, the button is let go, the view is held to 50 degrees and the zone switches
// itself off for the rest of the scene.
#include "platform/engine/component.h"
#include "platform/engine/game_object.h"
#include "platform/engine/ref.h"
#include "platform/reflect/reflect.h"

namespace qz {

class HudButton;

class TriggerNose : public Component {
 public:
  Ref<HudButton> vKSP_UIController;
  Ref<GameObject> particleEffectTemplate;
  Ref<GameObject> particleParent;

  void onTriggerEnter(Collider& other) override;
  void onTriggerExit(Collider& other) override;

  void HandlePlayerEnterZone(GameObject& player);
  void HandlePlayerExitZone(GameObject& player);
  // A copy of the effect stretched over its parent.
  void SpawnParticleEffect();

  static void describe(TypeBuilder<TriggerNose>& t);
};

}  // namespace qz
