#pragma once
// A checkpoint of a level's route. Checkpoints form a chain by activation: only the active one
// can be passed, and passing it switches the next one on and itself off. The last one (IsFinal)
// switches nothing.
#include "platform/engine/world.h"
#include "platform/reflect/reflect.h"

namespace qz {

class checkPointDetector : public Component {
 public:
  Ref<GameObject> thisObject;  // switched off when passed
  bool IsFinal = false;
  Ref<GameObject> _nextObject;  // switched on when this one is passed

  // None on the final checkpoint.
  GameObject* nextObject() const { return IsFinal ? nullptr : _nextObject.get(); }
  void nextObject(GameObject* next) { _nextObject = next; }

  void onTriggerEnter(Collider& other) override;

  static void describe(TypeBuilder<checkPointDetector>& t);
};

}  // namespace qz
