#pragma once
// A car's own sounds, on an object under the car: the engine loop, pitched by the revs and
// louder with the throttle; the tyres' squeal, as loud as the worst sideways or wheel-spin slip
// of a grounded wheel; the nitro's rush when it is switched on; the horn on "h" (player's car).
// Each plays through its own AudioSource, so the mixer group set there (Effects) and the sound
// switches apply; without an audio device nothing is heard and nothing else changes.
#include "platform/engine/component.h"
#include "platform/engine/ref.h"

namespace qz {

class AudioSource;
class Car;
template <typename T>
class TypeBuilder;

class CarSounds : public Component {
 public:
  // ---- scene ----
  Ref<AudioSource> engine;  // a looping clip
  Ref<AudioSource> tyres;   // a looping clip
  Ref<AudioSource> nitro;
  Ref<AudioSource> horn;
  float idlePitch = 0.55f;     // engine loop rate at idle revs
  float redlinePitch = 1.9f;   // and at the rev limit
  float idleVolume = 0.35f;    // engine loudness with the foot off
  float fullVolume = 0.9f;     // and flat out
  float squealSlip = 0.25f;    // slip where the tyres start to be heard
  float fullSquealSlip = 0.8f; // and where they are at full volume

  static void describe(TypeBuilder<CarSounds>& t);

  void awake() override;
  void update() override;
  void onDisable() override;

  // The engine loop's rate and loudness for these revs and throttle (0..1).
  float enginePitch(float rpm) const;
  float engineVolume(float throttle) const;
  float squealVolume(float slip) const;
  // The largest slip of the car's grounded wheels.
  float worstSlip() const;

 private:
  Ref<Car> car_;
  bool nitroWasOn_ = false;
};

}  // namespace qz
