#pragma once
// The rewarded-video lock of a level button: a button of its own, laid over (or standing in for
// the locked face of) the level button. Watching the video unlocks that level for good
// ("ID" + level number = 5): the level button becomes interactable, this lock goes away and the
// unlocked face shows. A level already unlocked that way opens again whenever the lock is shown.
#include "platform/engine/event.h"
#include "platform/engine/world.h"
#include "platform/reflect/reflect.h"
#include "platform/ui/button.h"

namespace qz {

class videoLevel : public Component {
 public:
  static constexpr int kUnlocked = 5;

  int ID = 0;               // level number; the key is "ID" + ID
  Ref<Button> btn;          // the level button it unlocks
  Ref<GameObject> unlockobject;  // shown once unlocked

  void onEnable() override;
  void onDisable() override;

  void watchVideo();
  // The reward of the video.
  void rewardReturn();

  static void describe(TypeBuilder<videoLevel>& t);

 private:
  void showUnlocked();

  Subscription clickListener_ = 0;
  Ref<Button> listenedButton_;
};

}  // namespace qz
