#pragma once
// What a dashboard shows, read from the player car (or a set car) every frame, before the
// frame's late updates: revs, speed, gear, lamps and indicators.
#include "platform/engine/component.h"
#include "platform/engine/ref.h"
#include "platform/vehicle/car.h"

namespace qz {

template <typename T>
class TypeBuilder;

class DashboardInputs : public Component {
 public:
  Ref<Car> car;  // empty: the scene's player car

  float RPM = 0.f;
  float KMH = 0.f;
  int Gear = 0;  // forward gear index, 0 is first
  bool NGear = true;
  bool changingGear = false;
  int direction = 1;  // 1 forwards, -1 reverse
  bool ABS = false;
  bool ESP = false;  // the stability or traction assist is working
  bool Park = false;
  bool Headlights = false;
  Indicators indicators = Indicators::Off;

  // The car shown now, or null.
  Car* source() const;

  static void describe(TypeBuilder<DashboardInputs>& t);

  void update() override;
};

}  // namespace qz
