#pragma once
// The race HUD's side of the level controller's hand-over: it is given the chosen car's drift
// scorer when the level starts. The HUD comes with a later subsystem and implements this next to
// Component; the controller's ActivatePlayers_1 names it in the scene.
namespace qz {

class Component;

class DriftScorerReceiver {
 public:
  virtual void receiveDriftScorer(Component& scorer) = 0;

 protected:
  ~DriftScorerReceiver() = default;
};

}  // namespace qz
