#pragma once
// A plainer drift read-out than the race HUD's: the same four labels, every frame.
#include "platform/engine/component.h"
#include "platform/engine/ref.h"
#include "platform/reflect/reflect.h"

namespace qz {

class PlayerManager;
class Text;

class StatsDisplayer : public Component {
 public:
  Ref<PlayerManager> player;
  Ref<Text> totalPoints, currentPoints, currentCoins, currentMP;

  void update() override;
  // Stores the car; nothing raises it, so `player` comes from the scene.
  void GameplayManager_OnPlayerSpawned(PlayerManager* Player);

  static void describe(TypeBuilder<StatsDisplayer>& t);
};

}  // namespace qz
