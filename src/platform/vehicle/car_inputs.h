#pragma once
// What a driver does in one physics step: the player, the AI driver and a replay all produce
// this, and the car turns it into torque, brakes and steering.
#include "platform/reflect/field_codec.h"

namespace qz {

struct CarInputs {
  float throttle = 0.f;  // 0..1, the accelerator pedal
  float brake = 0.f;     // 0..1, the brake pedal (held at a standstill it selects reverse)
  float steer = 0.f;     // -1 full left .. 1 full right
  bool handbrake = false;
  bool nitro = false;    // nitro wanted (burns while there is some and the car accelerates)

  bool operator==(const CarInputs&) const = default;
};

QZ_RECORD(CarInputs) {
  r.field("throttle", &CarInputs::throttle);
  r.field("brake", &CarInputs::brake);
  r.field("steer", &CarInputs::steer);
  r.field("handbrake", &CarInputs::handbrake);
  r.field("nitro", &CarInputs::nitro);
}

}  // namespace qz
