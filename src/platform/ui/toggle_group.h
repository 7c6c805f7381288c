#pragma once
// Makes its toggles mutually exclusive: turning one on turns the others off.
#include <vector>

#include "platform/engine/component.h"

namespace qz {

class Toggle;

class ToggleGroup : public Component {
 public:
  bool allowSwitchOff = false;  // false: the player cannot turn the last toggle off

  bool anyTogglesOn() const;
  std::vector<Toggle*> activeToggles() const;  // those that are on
  void setAllTogglesOff();

  // Used by Toggle.
  void registerToggle(Toggle& toggle);
  void unregisterToggle(Toggle& toggle);
  void notifyToggleOn(Toggle& toggle);

 private:
  std::vector<Toggle*> members() const;
  std::vector<Ref<Toggle>> toggles_;
};

}  // namespace qz
