#pragma once
// What the level controller reads from the drift scorer on the chosen car: the coins it has
// banked this level. The drift scorer comes with a later subsystem and implements this next to
// Component; a car without one pays no drift coins.
namespace qz {

class DriftCoinSource {
 public:
  virtual float driftCoins() const = 0;

 protected:
  ~DriftCoinSource() = default;
};

}  // namespace qz
