#pragma once
// Shows its objects only while one of the player's stored choices has a given value, checked
// when the scene starts and whenever the options change: the storm of the night runs (the mode
// played), the frames-per-second read-out (the options' switch).
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/event.h"
#include "platform/engine/ref.h"
#include "platform/reflect/field_codec.h"
#include "platform/reflect/reflect.h"

namespace qz {

enum class StoredChoice { PlayMode, ShowFPS };
QZ_ENUM(StoredChoice, "PlayMode", "ShowFPS");

class ShowByPref : public Component {
 public:
  StoredChoice choice = StoredChoice::PlayMode;
  int value = 1;
  std::vector<Ref<GameObject>> objects;    // shown while the choice has the value
  std::vector<Ref<GameObject>> otherwise;  // shown while it has not (the day's sun)

  void onEnable() override;
  void onDisable() override;

  // Shows or hides the objects as the store says now.
  void Apply();

  static void describe(TypeBuilder<ShowByPref>& t);

 private:
  Subscription options_ = 0;
};

}  // namespace qz
