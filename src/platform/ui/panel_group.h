#pragma once
// One opacity, interactable flag and pointer-blocking flag for an object and everything under
// it. Groups nest: the alphas multiply and any group that is not interactable (or does not
// block) wins, up to and including a group that ignores its parents.
#include "platform/engine/component.h"

namespace qz {

class PanelGroup : public Component {
 public:
  float alpha = 1.f;
  bool interactable = true;
  bool blocksRaycasts = true;       // false: the pointer passes through everything under it
  bool ignoreParentGroups = false;

  // The opacity the object is drawn with through its groups, 0..1.
  static float effectiveAlpha(const GameObject& object);
  // The first enabled group at or above the object that makes widgets under it
  // non-interactable; nullptr when none does.
  static const PanelGroup* blockingInteraction(const GameObject& object);
  // False when a group at or above the object lets the pointer through.
  static bool takesPointer(const GameObject& object);
};

}  // namespace qz
