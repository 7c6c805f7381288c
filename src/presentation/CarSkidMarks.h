#pragma once
// Skid marks under the wheels of a car of the vehicle package, laid the way the simple car's
// wheels lay them (SkidTrail): a piece per frame under every grounded wheel that slides sideways
// past skidAt or spins or locks past spinAt, each piece gone after markLifetime seconds. A car
// held kinematic (a show piece on a turntable, a parked car) is not driving: it marks nothing.
#include <memory>
#include <vector>

#include "platform/engine/component.h"
#include "platform/reflect/reflect.h"
#include "platform/render_data/material.h"
#include "presentation/skid_trail.h"

namespace qz {

class Car;
class Rigidbody;

class CarSkidMarks : public Component {
 public:
  float skidAt = 0.35f;  // sideways slip from which a tyre marks (the drift threshold)
  float spinAt = 0.6f;   // forward slip (spin or lock) from which a tyre marks
  float markWidth = 0.12f;
  float markLifetime = 5.f;
  std::shared_ptr<Material> skidMaterial;

  void start() override;
  void update() override;

  // Wheels laying a mark this frame.
  int marking() const { return marking_; }

  static void describe(TypeBuilder<CarSkidMarks>& t);

 private:
  Car* car_ = nullptr;
  Rigidbody* body_ = nullptr;
  std::vector<SkidTrail> trails_;
  int marking_ = 0;
};

}  // namespace qz
