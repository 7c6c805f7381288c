/*
 * Every update copies the parent car's engine, throttle and nitro state into plain public values
 * and switches the air effect to match. The car is looked up once in awake; without one, or with
 * the engine off, update takes the same path as stop().
 */
#include "platform/vehicle/car_exhaust.h"

#include "platform/engine/game_object.h"
#include "platform/math/mathf.h"
#include "platform/reflect/reflect.h"
#include "platform/services/log.h"
#include "platform/vehicle/car.h"
#include "platform/vehicle/chase_camera.h"

namespace qz {

void CarExhaust::describe(TypeBuilder<CarExhaust>& t) {
  t.field("AirEffect", &CarExhaust::AirEffect);
  t.field("camfar", &CarExhaust::camfar);
  t.field("minEmission", &CarExhaust::minEmission);
  t.field("maxEmission", &CarExhaust::maxEmission);
  t.method("play", &CarExhaust::play);
  t.method("stop", &CarExhaust::stop);
}
QZ_DESCRIBE(CarExhaust) { CarExhaust::describe(t); }

void CarExhaust::awake() {
  car_ = getComponentInParent<Car>();
  if (!car_) Log::warning("CarExhaust on '{}' is not under a Car; it stays off", gameObject().name());
}

// Lasts until the next update, which sets isPlaying again from the engine.
void CarExhaust::play() { isPlaying = true; }

void CarExhaust::stop() {
  isPlaying = false;
  emissionRate = 0.f;
}

void CarExhaust::update() {
  const Car* c = car_.get();
  if (!c || !c->engineRunning) {
    stop();
    flameActive = false;
  } else {
    play();
    // At half revs and full throttle the default rates give lerp(4, 50, 0.5) = 27. A rev limit of
    // zero counts as no revs, which avoids the division.
    const float revs = c->maxEngineRPM > 0.f ? Mathf::clamp01(c->engineRPM / c->maxEngineRPM) : 0.f;
    emissionRate = Mathf::lerp(minEmission, maxEmission, c->throttleInput * revs);
    flameActive = c->nosActive && c->NoS > 0.f && c->throttleInput > 0.f;
  }
  if (GameObject* air = AirEffect.get()) {
    const ChaseCamera* cam = camfar.get();
    const bool show = flameActive && (!cam || cam->cameraMode == CameraMode::TPS);
    if (air->activeSelf() != show) air->setActive(show);
  }
}

void CarExhaust::onDisable() {
  stop();
  flameActive = false;
}

}  // namespace qz
