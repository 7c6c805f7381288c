#pragma once
// A car's exhaust, on an object under the car: smoke that thickens with throttle and revs while
// the engine runs, a flame while the nitro burns, and the air-streak effect shown with the
// flame while the chase camera `camfar` is in its TPS view. Particle state is data the renderer
// reads: isPlaying, emissionRate (particles per second), flameActive.
#include "platform/engine/component.h"
#include "platform/engine/ref.h"

namespace qz {

class Car;
class ChaseCamera;
template <typename T>
class TypeBuilder;

class CarExhaust : public Component {
 public:
  // ---- scene ----
  Ref<GameObject> AirEffect;
  Ref<ChaseCamera> camfar;
  float minEmission = 4.f;   // at idle
  float maxEmission = 50.f;  // full throttle at the rev limit

  // ---- particle data ----
  bool isPlaying = false;
  float emissionRate = 0.f;
  bool flameActive = false;

  void play();
  void stop();
  Car* car() const { return car_.get(); }

  static void describe(TypeBuilder<CarExhaust>& t);

  void awake() override;
  void update() override;
  void onDisable() override;

 private:
  Ref<Car> car_;
};

}  // namespace qz
