#pragma once
// The race HUD's side of the hand-over of a car: it is given the car's drift scorer when the
// level controller activates the chosen car and when the player takes over a parked one. The
// HUD comes with a later subsystem and implements this next to Component; the scene names it.
#include "level/controller/DriftCoinSource.h"
#include "platform/engine/component.h"
#include "platform/engine/game_object.h"

namespace qz {

class DriftScorerReceiver {
 public:
  virtual void receiveDriftScorer(Component& scorer) = 0;

 protected:
  ~DriftScorerReceiver() = default;
};

// Hands `car`'s drift scorer to `hud` when both are there.
inline void handDriftScorer(Component* hud, GameObject& car) {
  auto* receiver = dynamic_cast<DriftScorerReceiver*>(hud);
  auto* scorer = dynamic_cast<Component*>(car.getComponentInChildren<DriftCoinSource>(true));
  if (receiver && scorer) receiver->receiveDriftScorer(*scorer);
}

}  // namespace qz
