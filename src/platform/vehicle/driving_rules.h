#pragma once
// The small rules a car's handling is made of, as plain functions so that each is checked on
// its own: how controls ramp, how much steering lock the speed allows, how far each front wheel
// turns, what a tyre can give to drive on top of its cornering, and what the stability assist
// asks of the wheels.
//
// Angles are degrees, speeds m/s, yaw rates rad/s (positive turning right), forces N.
namespace qz::driving {

inline constexpr float kGravity = 9.81f;

// A control followed at a limited rate, as digital keys need: `rise` units per second away
// from rest, `fall` back towards it. Reversing goes back through rest at the fall rate first.
float ramp(float current, float target, float rise, float fall, float dt);

// Full steering lock at `speed`: `standstillLock` when slow, falling with speed so that full
// lock asks the tyres for about `lockGrip` g on a car of this `wheelbase`; never below `minLock`.
float steerLock(float speed, float standstillLock, float minLock, float lockGrip, float wheelbase);

// The angle of a steered wheel `x` metres right of the car's centre line and `reach` metres
// ahead of the rear axle, when the centre line is steered by `angle`: with `share` 1 the inner
// wheel turns more, so that every wheel rolls round the same centre and none scrubs sideways.
float ackermannAngle(float angle, float x, float reach, float share);

// The largest drive force a tyre takes while it also corners: of its grip `peak`, what the
// friction ellipse leaves after the sideways share `lateralUse` (0..1 of its sideways grip),
// held back by `margin` so the tyre stays short of spinning. Never less than `floor` of the
// grip, so a car at its cornering limit can still hold its speed.
float tractionForceLimit(float peak, float lateralUse, float margin, float floor);

// The yaw rate a driver asks for with the wheels steered by `angle` at `forwardSpeed`, no more
// than tyres of `grip` g can hold.
float intendedYawRate(float forwardSpeed, float angle, float wheelbase, float grip);

// What the stability assist does about a yaw rate that differs from the intended one.
struct StabilityCorrection {
  float driveScale = 1.f;  // share of the drive torque left
  // Brake torque on one wheel: front (true) or rear, on the right (true) or left side.
  float brake = 0.f;
  bool front = true;
  bool right = false;
  bool active() const { return brake > 0.f || driveScale < 1.f; }
};
// `yawRate` and `intended` in rad/s; `maxBrake` the torque it may use (N·m). A car turning
// more than asked (oversteer) is braked on its outer front wheel and loses drive; a car
// turning less (understeer, `frontSliding`) loses drive and is braked on its inner rear wheel.
StabilityCorrection stabilityCorrection(float yawRate, float intended, bool frontSliding, float maxBrake);

}  // namespace qz::driving
