#pragma once
// An on/off switch. A change runs the scene-configured calls first, then the code handlers
// with the new state.
#include "platform/engine/callback_list.h"
#include "platform/engine/event.h"
#include "platform/ui/image.h"
#include "platform/ui/selectable.h"

namespace qz {

class ToggleGroup;

class Toggle : public Selectable {
 public:
  CallbackList onValueChangedCalls;
  Event<bool> onValueChanged;
  Ref<Image> graphic;  // the check mark: enabled while on

  bool isOn() const { return isOn_; }
  // Raises the change (after the group has turned the others off) only when the state changes.
  void setIsOn(bool on);
  void setIsOnWithoutNotify(bool on);

  ToggleGroup* group() const { return group_.get(); }
  void setGroup(ToggleGroup* group);

  // What the player's click does: flips, except that the on toggle of a group that does not
  // allow switching off stays on. False when the toggle did not respond.
  bool press();

  void onEnable() override;
  void onDestroy() override;
  void pointerClicked() override { press(); }

  static void describe(TypeBuilder<Toggle>& t);

 private:
  void set(bool on, bool notify);

  bool isOn_ = false;
  Ref<ToggleGroup> group_;
};

}  // namespace qz
