#pragma once
// Holds the start countdown back while the level's objective panel is up, so the count never
// runs over the objective's text: from the first frame on, as soon as the panel is closed (or
// at once when the level shows none), it activates the countdown and switches itself off.
// Put the countdown object (StartView) in the scene inactive.
#include "platform/engine/component.h"
#include "platform/engine/ref.h"

namespace qz {

class GameObject;
template <typename T>
class TypeBuilder;

class CountdownAfterObjective : public Component {
 public:
  Ref<GameObject> objectivePanel;
  Ref<GameObject> countdown;

  // Every start has run by the first frame's updates, so a level that shows its objective has
  // shown it by then.
  void update() override;

  static void describe(TypeBuilder<CountdownAfterObjective>& t);
};

}  // namespace qz
