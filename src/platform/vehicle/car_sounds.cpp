/*
 * Once per frame the car's state is turned into pitch, volume and start or stop calls on the audio
 * sources. The engine and tyre loops follow a condition through keepPlaying, while the nitro and
 * horn are started by an event. The curve methods only compute and change nothing, so they can be
 * called at any time.
 */
#include "platform/vehicle/car_sounds.h"

#include <algorithm>
#include <cmath>

#include "platform/audio/audio_source.h"
#include "platform/engine/game_object.h"
#include "platform/math/mathf.h"
#include "platform/physics/wheel_collider.h"
#include "platform/reflect/reflect.h"
#include "platform/services/input.h"
#include "platform/services/log.h"
#include "platform/vehicle/car.h"

namespace qz {

void CarSounds::describe(TypeBuilder<CarSounds>& t) {
  t.field("engine", &CarSounds::engine);
  t.field("tyres", &CarSounds::tyres);
  t.field("nitro", &CarSounds::nitro);
  t.field("horn", &CarSounds::horn);
  t.field("idlePitch", &CarSounds::idlePitch);
  t.field("redlinePitch", &CarSounds::redlinePitch);
  t.field("idleVolume", &CarSounds::idleVolume);
  t.field("fullVolume", &CarSounds::fullVolume);
  t.field("squealSlip", &CarSounds::squealSlip);
  t.field("fullSquealSlip", &CarSounds::fullSquealSlip);
}
QZ_DESCRIBE(CarSounds) { CarSounds::describe(t); }

void CarSounds::awake() {
  car_ = getComponentInParent<Car>();
  if (!car_) Log::warning("CarSounds on '{}' is not under a Car; it stays quiet", gameObject().name());
}

float CarSounds::enginePitch(float rpm) const {
  const Car* c = car_.get();
  const float lo = c ? c->minEngineRPM : 900.f, hi = c ? c->maxEngineRPM : 7000.f;
  // Without a car, 3950 rpm is (3950 - 900) / 6100 = 0.5, which the default pitches turn into
  // 1.225. Limits that are equal or reversed give the idle pitch.
  const float t = hi > lo ? Mathf::clamp01((rpm - lo) / (hi - lo)) : 0.f;
  return Mathf::lerp(idlePitch, redlinePitch, t);
}

float CarSounds::engineVolume(float throttle) const {
  return Mathf::lerp(idleVolume, fullVolume, Mathf::clamp01(throttle));
}

float CarSounds::squealVolume(float slip) const {
  // Equal or reversed limits would divide by zero or turn the ramp round, so the squeal becomes a
  // plain on/off at squealSlip.
  if (fullSquealSlip <= squealSlip) return slip >= squealSlip ? 1.f : 0.f;
  return Mathf::clamp01((slip - squealSlip) / (fullSquealSlip - squealSlip));
}

float CarSounds::worstSlip() const {
  float worst = 0.f;
  if (const Car* c = car_.get())
    for (const CarWheel& w : c->wheels) {
      WheelHit hit;
      if (w.wheel && w.wheel->getGroundHit(hit))
        worst = std::max({worst, std::fabs(hit.sidewaysSlip), std::fabs(hit.forwardSlip)});
    }
  return worst;
}

namespace {
// Starts a looping source once and keeps it going; stops it when `on` turns false.
void keepPlaying(AudioSource* s, bool on) {
  if (!s) return;
  // The isPlaying test keeps play from being called every frame. A source that is disabled or has
  // no clip is tried again on the next call.
  if (on && !s->isPlaying() && s->isActiveAndEnabled() && s->clip) s->play();
  if (!on && s->isPlaying()) s->stop();
}
}  // namespace

void CarSounds::update() {
  const Car* c = car_.get();
  const bool running = c && c->engineRunning && c->isActiveAndEnabled();
  if (AudioSource* e = engine.get()) {
    keepPlaying(e, running);
    if (running) {
      e->pitch = enginePitch(c->engineRPM);
      e->volume = engineVolume(c->throttleInput);
    }
  }
  if (AudioSource* t = tyres.get()) {
    // Below 15 km/h the squeal fades with speed: slip 0.525 gives 0.5 with the defaults, and at
    // 7.5 km/h that is halved to 0.25.
    const float v = c ? squealVolume(worstSlip()) * Mathf::clamp01(c->speed / 15.f) : 0.f;
    keepPlaying(t, v > 0.01f);
    t->volume = v;
  }
  const bool nitroOn = c && c->nosActive && c->NoS > 0.f;
  // Started only on the frame the nitro comes on, so a clip that ends while it still burns is not
  // begun again.
  if (AudioSource* n = nitro.get(); n && nitroOn && !nitroWasOn_ && n->isActiveAndEnabled() && n->clip) n->play();
  if (AudioSource* n = nitro.get(); n && !nitroOn && nitroWasOn_) n->stop();
  nitroWasOn_ = nitroOn;
  if (AudioSource* h = horn.get(); h && c && c->playerDriven() && c->canControl && Input::getKeyDown("h") &&
                                   h->isActiveAndEnabled() && h->clip)
    h->play();
}

void CarSounds::onDisable() {
  for (AudioSource* s : {engine.get(), tyres.get(), nitro.get()})
    if (s && s->isPlaying()) s->stop();
  // Forgetting the state lets nitro that is still burning when this is enabled again count as
  // newly switched on.
  nitroWasOn_ = false;
}

}  // namespace qz
