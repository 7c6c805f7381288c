#pragma once
// The start countdown of a driving level. While it runs the player's car is frozen and the
// level's other UI is hidden; four count images are shown in turn, then the car is released
// and the countdown switches itself off, so activating it again replays it.
//
// Scene fields to set: `countText`, the count images in order (at least four, all inactive at
// first) and `canvas`, the level's UI root (hidden by scale 0 while counting). Put it on an
// object that is active when the level starts (or activate it to start the count).
//
// The player's car is the phone-call missions' car (`phoneCallManager.playerCar`); without
// the missions or their car the count runs without freezing anything.
#include <vector>

#include "platform/engine/world.h"
#include "platform/reflect/reflect.h"

namespace qz {

class StartView : public Component {
 public:
  static constexpr size_t kCounts = 4;

  std::vector<Ref<GameObject>> countText;  // the count images, in order
  Ref<GameObject> canvas;                  // the level's UI, hidden while counting

  void onEnable() override;

  static void describe(TypeBuilder<StartView>& t);

 private:
  Routine countdown();
  static void freezePlayerCar(bool frozen);
  void showCount(size_t i, bool on);
};

}  // namespace qz
