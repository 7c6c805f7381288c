/*
 * Simulates a car on a rigid body, from pedals and steering through engine and gearbox to the
 * torque on each wheel. Each fixed step takes its inputs from one source, smooths them, settles
 * direction and gear, then the revs, and writes torque, brake, steering and grip to the wheel
 * colliders; body forces, the speed cap, drift, heat and fuel follow. That order matters, since
 * the gear feeds the revs and the revs feed the torque. update() does the per-frame work: key
 * switches and model poses. awake() has to run first, because later steps rely on its sorted
 * torque curve, non-empty gear list and measured wheel positions.
 */
#include "platform/vehicle/car.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/game_object.h"
#include "platform/engine/world.h"
#include "platform/math/mathf.h"
#include "platform/physics/rigidbody.h"
#include "platform/physics/wheel_collider.h"
#include "platform/reflect/reflect.h"
#include "platform/services/input.h"
#include "platform/services/log.h"
#include "platform/scene_io/asset_library.h"
#include "platform/vehicle/car_ai.h"
#include "platform/vehicle/car_ratings.h"
#include "platform/vehicle/customization_loader.h"
#include "platform/vehicle/hud_button.h"
#include "platform/vehicle/input_recorder.h"
#include "platform/vehicle/vehicle_scene_manager.h"
#include "platform/vehicle/vehicle_settings.h"

namespace qz {

namespace {

// The rigid body works in metres per second, while speeds and limits in this class are in km/h: 10
// m/s is 36 km/h.
constexpr float kMsToKmh = 3.6f;
// Wheel revolutions per minute to rolling speed in km/h for a wheel of radius r.
constexpr float kRpmToKmhPerMetre = 2.f * Mathf::PI / 60.f * kMsToKmh;
// Pedal travel below which a pedal counts as released.
constexpr float kPedalDeadZone = 0.05f;
// RPM the clutch lets the engine rise to while the car pulls away, and the road speed (km/h) by
// which it has fully engaged.
constexpr float kLaunchRise = 2200.f;
constexpr float kClutchEngagedKmh = 20.f;
// The share of the drive left at the moment a gear goes in.
constexpr float kShiftDip = 0.35f;
// The brake that holds a driverless car still.
constexpr float kHoldBrakeTorque = 800.f;
// Sideways grip the rear tyres keep while the hand brake is held.
constexpr float kHandbrakeSideGrip = 0.55f;
// The stability assist stays off this long after the hand brake is let go, so a drift can go on.
constexpr float kDriftGrace = 0.8f;
// Traction assist: the share of the grip left for drive that it lets a wheel use, and the
// least share it always allows.
constexpr float kTractionMargin = 0.95f;
constexpr float kTractionFloor = 0.25f;

}  // namespace

// Publishes members under string names for reflection. The compiler does not check a string
// against its member, so a rename has to consider both. Working state such as currentGear,
// direction and engineRPM is left out.
void Car::describe(TypeBuilder<Car>& t) {
  t.field("wheels", &Car::wheels);
  t.field("engineTorqueCurve", &Car::engineTorqueCurve);
  t.field("minEngineRPM", &Car::minEngineRPM);
  t.field("maxEngineRPM", &Car::maxEngineRPM);
  t.field("gearShiftUpRPM", &Car::gearShiftUpRPM);
  t.field("gearShiftDownRPM", &Car::gearShiftDownRPM);
  t.field("gearShiftingTime", &Car::gearShiftingTime);
  t.field("gearShiftDipTime", &Car::gearShiftDipTime);
  t.field("gearRatios", &Car::gearRatios);
  t.field("reverseGearRatio", &Car::reverseGearRatio);
  t.field("finalDriveRatio", &Car::finalDriveRatio);
  t.field("drivetrainEfficiency", &Car::drivetrainEfficiency);
  t.field("engineBraking", &Car::engineBraking);
  t.field("maxSpeed", &Car::maxSpeed);
  t.field("maxReverseSpeed", &Car::maxReverseSpeed);
  t.field("brakeTorque", &Car::brakeTorque);
  t.field("handbrakeTorque", &Car::handbrakeTorque);
  t.field("steerAngle", &Car::steerAngle);
  t.field("highSpeedSteerAngle", &Car::highSpeedSteerAngle);
  t.field("steerLockGrip", &Car::steerLockGrip);
  t.field("ackermann", &Car::ackermann);
  t.field("steerSpeed", &Car::steerSpeed);
  t.field("highSpeedSteerSpeed", &Car::highSpeedSteerSpeed);
  t.field("steerReturnSpeed", &Car::steerReturnSpeed);
  t.field("pedalRiseSpeed", &Car::pedalRiseSpeed);
  t.field("pedalFallSpeed", &Car::pedalFallSpeed);
  t.field("downforce", &Car::downforce);
  t.field("antiRollForce", &Car::antiRollForce);
  t.field("centerOfMassOffset", &Car::centerOfMassOffset);
  t.field("absEnabled", &Car::absEnabled);
  t.field("espEnabled", &Car::espEnabled);
  t.field("tractionAssist", &Car::tractionAssist);
  t.field("roadLayers", &Car::roadLayers);
  t.field("offRoadGrip", &Car::offRoadGrip);
  t.field("offRoadRollingResistance", &Car::offRoadRollingResistance);
  t.field("driftSlip", &Car::driftSlip);
  t.field("driftMinSpeed", &Car::driftMinSpeed);
  t.field("fuelTank", &Car::fuelTank);
  t.field("fuelConsumption", &Car::fuelConsumption);
  t.field("NoS", &Car::NoS);
  t.field("nosActive", &Car::nosActive);
  t.field("nosTorqueMultiplier", &Car::nosTorqueMultiplier);
  t.field("nosConsumption", &Car::nosConsumption);
  t.field("nosRegeneration", &Car::nosRegeneration);
  t.field("engineHeat", &Car::engineHeat);
  t.field("canControl", &Car::canControl);
  t.field("engineRunning", &Car::engineRunning);
  t.field("headlightsOn", &Car::headlightsOn);
  t.field("indicatorsOn", &Car::indicatorsOn);
  t.field("parkingBrake", &Car::parkingBrake);
  t.field("SteeringWheel", &Car::SteeringWheel);
  t.field("steeringWheelMaxAngle", &Car::steeringWheelMaxAngle);
  t.field("driverView", &Car::driverView);
  t.field("wheelView", &Car::wheelView);
  t.method("startEngine", &Car::startEngine);
  t.method("stopEngine", &Car::stopEngine);
  t.method("toggleHeadlights", &Car::toggleHeadlights);
  t.method("toggleParkingBrake", &Car::toggleParkingBrake);
  t.method("indicatorLeft", &Car::indicatorLeft);
  t.method("indicatorRight", &Car::indicatorRight);
  t.method("hazardLights", &Car::hazardLights);
  t.method("setIndicators", &Car::setIndicators);
}
QZ_DESCRIBE(Car) { Car::describe(t); }

// ---------------------------------------------------------------- lifecycle

void Car::awake() {
  rigid = getComponent<Rigidbody>();
  if (!rigid) Log::error("Car on '{}' has no Rigidbody: it cannot drive", gameObject().name());

  if (wheels.empty()) {
    // Without a configured list, the wheels are sorted by which side of the car's origin they sit
    // on: local z above zero is front, the rest rear. They get no model, so poseModels() skips
    // them.
    for (WheelCollider* w : gameObject().getComponentsInChildren<WheelCollider>(true)) {
      const bool front = transform().inverseTransformPoint(w->transform().position()).z > 0.f;
      wheels.push_back({w, nullptr, front, !front, !front});
    }
  }
  if (wheels.empty()) Log::error("Car on '{}' has no wheels", gameObject().name());
  // gearRatio() and roadRPM() index this list after clamping to its last entry, so it must hold at
  // least one ratio.
  if (gearRatios.empty()) {
    Log::error("Car on '{}' has no forward gears; using one of ratio 1", gameObject().name());
    gearRatios.push_back(1.f);
  }
  if (engineTorqueCurve.empty()) {
    Log::error("Car on '{}' has no torque curve; using a flat 200 N·m", gameObject().name());
    engineTorqueCurve.push_back({minEngineRPM, 200.f});
  }
  // engineTorqueAt() takes the first point at or above the given revs, which works only with the
  // points in ascending order.
  std::sort(engineTorqueCurve.begin(), engineTorqueCurve.end(),
            [](const Vector2& a, const Vector2& b) { return a.x < b.x; });
  // runEngine() clamps the revs between these two limits and needs a real range between them.
  if (maxEngineRPM <= minEngineRPM) {
    Log::error("Car on '{}': maxEngineRPM {} is not above minEngineRPM {}", gameObject().name(), maxEngineRPM,
               minEngineRPM);
    maxEngineRPM = minEngineRPM + 1000.f;
  }

  // A player's car drives as the character selection rates it.
  if (const auto* id = getComponent<CustomizationLoader>())
    if (const CarRatingTable* table = Resources::load<CarRatingTable>(CarRatingTable::kResourceName))
      if (const CarRatings* ratings = table->find(id->playerID)) applyRatings(*this, *ratings);

  measureGeometry();
  // Keeps each wheel's own grip and rolling resistance, taken after the ratings are applied.
  // applyWheels() scales from these values every step; scaling what is already on the collider
  // would compound, so a 0.55 factor would be 0.30 after two steps. A missing wheel still gets an
  // entry, so that indices match `wheels`.
  wheelOwn_.clear();
  for (const CarWheel& cw : wheels)
    wheelOwn_.push_back(cw.wheel ? WheelOwn{cw.wheel->forwardFriction.stiffness, cw.wheel->sidewaysFriction.stiffness,
                                            cw.wheel->rollingResistance}
                                 : WheelOwn{});
  if (rigid && centerOfMassOffset != Vector3::zero()) rigid->setCenterOfMass(centerOfMassOffset);
  // poseModels() turns the steering wheel from this rest pose each frame, so the turns do not add
  // up.
  if (GameObject* sw = SteeringWheel.get()) steeringWheelRest_ = sw->transform().localRotation();
  engineRPM = engineRunning ? minEngineRPM : 0.f;
  currentGear = 0;
}

void Car::onEnable() { VehicleSceneManager::carEnabled(*this); }

void Car::onDisable() {
  // Wheels keep their torques until changed: a car that stops driving must not leave them on.
  releaseWheels();
  VehicleSceneManager::carDisabled(*this);
}

// driver_ here is the source that the latest fixed step chose.
void Car::update() {
  refreshSpeed();
  if (driver_ == Driver::Player) readPlayerSwitches();
  poseModels();
}

void Car::fixedUpdate() {
  Rigidbody* rb = rigid.get();
  if (!rb) return;
  const float dt = world().fixedDeltaTime();

  // While the recorder settles the car, the step ends early: gearbox, engine, heat and fuel stand
  // still. steerInput is used as it is, without the ramp.
  if (auto* rec = getComponent<InputRecorder>(); rec && rec->settling(*this)) {
    // A replay is putting the car back: stand still, every wheel braked, steering as recorded.
    driver_ = Driver::Replay;
    inputs_ = {};
    for (const CarWheel& cw : wheels)
      if (WheelCollider* w = cw.wheel.get()) {
        w->motorTorque = 0.f;
        w->brakeTorque = brakeTorque + handbrakeTorque;
        if (cw.steer) w->steerAngle = steerInput * currentSteerAngle();
      }
    return;
  }
  // Called once per step, because during a replay it takes the next recorded frame.
  inputs_ = gatherInputs();
  // Captured before smoothing; followControls() then ramps a replay in the same way as the
  // player's own pedals.
  if (auto* rec = getComponent<InputRecorder>(); rec && rec->recording()) rec->capture(inputs_);
  nosActive = inputs_.nitro;
  // Refreshed again because several fixed steps may run between two frames, and the gearbox and
  // steering below depend on the current speed.
  refreshSpeed();

  if (rb->isKinematic()) {
    // Frozen by the game (an empty tank, the driver got out): nothing to drive.
    releaseWheels();
    return;
  }
  if (fuelTank <= 0.f) {
    fuelTank = 0.f;
    engineRunning = false;
  }

  followControls(inputs_, dt);
  chooseDirection(inputs_);
  // In reverse the pedals swap roles. With direction -1 and the brake pedal at 0.8, accel becomes
  // 0.8 and the service brake follows the accelerator pedal.
  const float pedalAccel = direction > 0 ? throttlePedal_ : brakePedal_;
  const float pedalBrake = direction > 0 ? brakePedal_ : throttlePedal_;
  // A stopped engine gives no drive, but the brakes go on working.
  const float accel = engineRunning ? Mathf::clamp01(pedalAccel) : 0.f;
  brakeInput = Mathf::clamp01(pedalBrake);
  // A body at rest may have been put to sleep by the physics, so accelerating or steering wakes
  // it.
  if (accel > kPedalDeadZone || inputs_.steer != 0.f) rb->wakeUp();

  // Runs before applyWheels() so that a brake released by driving off no longer holds the wheels
  // in this same step.
  updateParkingBrake(accel);
  runGearbox(accel, dt);
  runEngine(accel, dt);
  applyWheels(accel, brakeInput, dt);
  applyBodyForces();
  holdTopSpeed();
  updateDrift();
  updateHeat(accel, dt);
  useFuel(accel, dt);
}

// ---------------------------------------------------------------- inputs

void Car::followControls(const CarInputs& in, float dt) {
  // The steering turns in more slowly the faster the car goes, and always comes back quickly.
  const float t = maxSpeed > 0.f ? Mathf::clamp01(speed / maxSpeed) : 0.f;
  // At half of maxSpeed the turn-in rate lies halfway between the two configured rates; from
  // maxSpeed upwards it stays at the high-speed one.
  const float turnIn = Mathf::lerp(steerSpeed, highSpeedSteerSpeed, t);
  steerInput = driving::ramp(steerInput, Mathf::clamp(in.steer, -1.f, 1.f), turnIn, steerReturnSpeed, dt);
  // A person's pedals ramp; the AI driver already drives its own smoothly.
  const bool person = driver_ == Driver::Player || driver_ == Driver::Replay;
  const float throttle = Mathf::clamp01(in.throttle), brake = Mathf::clamp01(in.brake);
  throttlePedal_ = person ? driving::ramp(throttlePedal_, throttle, pedalRiseSpeed, pedalFallSpeed, dt) : throttle;
  brakePedal_ = person ? driving::ramp(brakePedal_, brake, pedalRiseSpeed, pedalFallSpeed, dt) : brake;
  handbrakeInput = in.handbrake;
  // Seconds since the hand brake was let go. applyWheels() keeps the stability assist off until
  // this reaches kDriftGrace.
  handbrakeHold_ = handbrakeInput ? 0.f : handbrakeHold_ + dt;
}

// Sources are tried in a fixed order: replay, AI, player, nobody. A replay with no frame left
// falls through to the next source within the same step, and with nobody driving all inputs are at
// their defaults.
CarInputs Car::gatherInputs() {
  if (auto* rec = getComponent<InputRecorder>(); rec && rec->playing()) {
    CarInputs in;
    if (rec->nextFrame(in)) {
      driver_ = Driver::Replay;
      return in;
    }
  }
  if (auto* ai = getComponent<CarAI>(); ai && ai->isActiveAndEnabled()) {
    driver_ = Driver::AI;
    return ai->drive(*this);
  }
  if (canControl && isPlayerCar()) {
    driver_ = Driver::Player;
    return playerInputs();
  }
  driver_ = Driver::Nobody;
  return {};
}

// Without a scene manager there is no active vehicle to compare with, so each car counts as the
// player's.
bool Car::isPlayerCar() const {
  if (VehicleSceneManager* m = VehicleSceneManager::instance()) return m->activePlayerVehicle.get() == this;
  return true;
}

CarInputs Car::playerInputs() const {
  CarInputs in;
  // One axis serves both pedals: -0.6 gives throttle 0 and brake 0.6. Both can be down together
  // only through the on-screen controls.
  const float vertical = Mathf::clamp(Input::getAxis("Vertical"), -1.f, 1.f);
  in.throttle = std::max(vertical, 0.f);
  in.brake = std::max(-vertical, 0.f);
  in.steer = Mathf::clamp(Input::getAxis("Horizontal"), -1.f, 1.f);
  in.handbrake = Input::getKey("space") || HudButton::held(HudButtonType::Handbrake);
  // Passes the switch state kept by readPlayerSwitches() through the inputs, so it is recorded and
  // replayed with the rest.
  in.nitro = nosActive;

  // The on-screen controls of the chosen scheme; whichever of them and the keys asks for more wins.
  const VehicleSettings& settings = VehicleSettings::instance();
  float hudSteer = 0.f;
  float hudThrottle = HudButton::held(HudButtonType::Gas) ? 1.f : 0.f;
  float hudBrake = HudButton::held(HudButtonType::Brake) ? 1.f : 0.f;
  switch (settings.mobileController) {
    case MobileController::TouchScreen:
      // Left and right held together cancel out.
      hudSteer = (HudButton::held(HudButtonType::Right) ? 1.f : 0.f) - (HudButton::held(HudButtonType::Left) ? 1.f : 0.f);
      break;
    case MobileController::Gyro: {
      float x = 0.f, y = 0.f, z = 0.f;
      Input::acceleration(x, y, z);
      // The tilt that gives full lock equals the sensitivity: at 0.5, a reading of 0.25 steers
      // halfway. A sensitivity of zero or less gives no tilt steering, which avoids dividing by
      // zero.
      if (settings.gyroSensitivity > 0.f) hudSteer = Mathf::clamp(x / settings.gyroSensitivity, -1.f, 1.f);
      break;
    }
    case MobileController::SteeringWheel:
      hudSteer = HudButton::axis(HudButtonType::SteeringWheel).x;
      break;
    case MobileController::Joystick: {
      const Vector2 stick = HudButton::axis(HudButtonType::Joystick);
      hudSteer = stick.x;
      // Pushing the stick up accelerates and pulling it down brakes. The negative side of each
      // loses against the zero or one from the buttons.
      hudThrottle = std::max(hudThrottle, stick.y);
      hudBrake = std::max(hudBrake, -stick.y);
      break;
    }
  }
  // Compared by size, so a strong left beats a weak right; on a tie the keys win.
  if (std::fabs(hudSteer) > std::fabs(in.steer)) in.steer = hudSteer;
  in.throttle = std::max(in.throttle, hudThrottle);
  in.brake = std::max(in.brake, hudBrake);
  return in;
}

void Car::readPlayerSwitches() {
  // Switches are read once per frame, where key presses are seen exactly once.
  if (Input::getKeyDown("n")) nosActive = true;
  if (Input::getKeyUp("n")) nosActive = false;
  const bool hudNitro = HudButton::held(HudButtonType::Nitro);
  // Only a change of the on-screen button counts. Copying its state each frame would let an
  // untouched button cancel the N key.
  if (hudNitro != hudNitroHeld_) nosActive = hudNitro;
  hudNitroHeld_ = hudNitro;
}

// ---------------------------------------------------------------- drivetrain

void Car::chooseDirection(const CarInputs& in) {
  // The brake pedal held at a standstill selects reverse; the accelerator selects drive again.
  if (changingGear || speed > 3.f) return;
  // Uses the raw pedals, not the ramped ones, and needs the opposite pedal released, so holding
  // both changes nothing. At 4 km/h the brake only slows the car; at 3 km/h or less it selects
  // reverse.
  if (direction > 0 && in.brake > 0.1f && in.throttle < kPedalDeadZone) {
    direction = -1;
    currentGear = 0;
  } else if (direction < 0 && in.throttle > 0.1f && in.brake < kPedalDeadZone) {
    direction = 1;
    currentGear = 0;
  }
}

float Car::gearRatio() const {
  if (direction < 0) return reverseGearRatio;
  return gearRatios[size_t(std::clamp(currentGear, 0, int(gearRatios.size()) - 1))];
}

// The engine revs that the driven wheels would impose: their average speed times the overall
// ratio. Wheels at 500 rpm with ratio 3 and final drive 4 give 6000. Absolute values keep the
// result positive in reverse, and without driven wheels it is 0.
float Car::wheelDrivenRPM() const {
  float sum = 0.f;
  int n = 0;
  for (const CarWheel& cw : wheels)
    if (cw.drive && cw.wheel) {
      sum += std::fabs(cw.wheel->rpm());
      ++n;
    }
  return n ? sum / float(n) * std::fabs(gearRatio()) * finalDriveRatio : 0.f;
}

void Car::runGearbox(float accel, float dt) {
  sinceShift_ += dt;
  if (changingGear) {
    // The clutch is open while the next gear goes in; it is already the gear engaged.
    shiftTimer_ -= dt;
    if (shiftTimer_ > 0.f) return;
    changingGear = false;
    sinceShift_ = 0.f;
  }
  // While NGear is set no drive reaches the wheels and the engine revs freely; touching the
  // accelerator at a standstill clears it.
  NGear = !engineRunning || (speed < 1.f && accel < kPedalDeadZone);
  // Reverse has a single ratio, so there is nothing to shift.
  if (direction < 0 || !engineRunning) return;

  // Shift on road speed, as a gearbox reading its output shaft would: a spinning wheel must
  // not send it up a gear.
  const float rpm = roadRPM(currentGear);
  const int top = int(gearRatios.size()) - 1;
  // The new gear counts at once, so the revs head for it while the clutch is open. With a shifting
  // time of zero the clutch never opens, and only the dip in drive remains.
  auto shiftTo = [this](int gear) {
    currentGear = gear;
    shiftTimer_ = gearShiftingTime;
    changingGear = gearShiftingTime > 0.f;
    sinceShift_ = 0.f;
  };
  // Suppose the shift points are 6000 and 2500 and the ratios 3 and 2. Passing 6000 in the lower
  // gear lands at about 4000 in the higher one, well clear of shifting back. At 2400 in the higher
  // gear the lower one would turn at 3600, below 5700, so it shifts down.
  if (rpm > gearShiftUpRPM && currentGear < top && accel > kPedalDeadZone) {
    shiftTo(currentGear + 1);
  } else if (currentGear > 0 && rpm < gearShiftDownRPM && roadRPM(currentGear - 1) < gearShiftUpRPM * 0.95f) {
    shiftTo(currentGear - 1);  // only when the lower gear does not land above the shift-up point
  }
}

// The engine revs that the road speed would give in a gear if no wheel slipped. At 36 km/h, or 10
// m/s, a 0.35 m wheel turns at about 273 rpm; ratio 3 and final drive 4 make that about 3274.
float Car::roadRPM(int gear) const {
  float radius = 0.f;
  int n = 0;
  for (const CarWheel& cw : wheels)
    if (cw.drive && cw.wheel) {
      radius += cw.wheel->radius;
      ++n;
    }
  // Guards the division by the radius below.
  if (n == 0 || radius <= 0.f) return 0.f;
  radius /= float(n);
  const float ratio = direction < 0 ? reverseGearRatio : gearRatios[size_t(std::clamp(gear, 0, int(gearRatios.size()) - 1))];
  const float wheelRpm = std::fabs(forwardSpeed()) / kMsToKmh / radius * 60.f / (2.f * Mathf::PI);
  return wheelRpm * std::fabs(ratio) * finalDriveRatio;
}

void Car::runEngine(float accel, float dt) {
  if (!engineRunning) {
    // With the engine off the revs run down at 4000 per second, so 6000 takes 1.5 seconds.
    engineRPM = Mathf::moveTowards(engineRPM, 0.f, 4000.f * dt);
    return;
  }
  float target;
  if (changingGear) {
    target = roadRPM(currentGear);  // the revs fall (or rise) to meet the next gear
  } else if (NGear) {
    // Free revving stops at nine tenths of the range: with limits of 800 and 6800, full pedal aims
    // for 6200.
    target = minEngineRPM + accel * (maxEngineRPM - minEngineRPM) * 0.9f;  // revving free
  } else {
    // The engine turns with the driven wheels, except that the clutch lets it rise above them
    // while the car pulls away in first gear.
    const float wheelsRPM = wheelDrivenRPM();
    // Zero at a standstill and one from kClutchEngagedKmh up. With 800 idle revs and full pedal
    // the clutch side asks for 3000; at 10 km/h with the wheels at 1000 it is half engaged, so the
    // target is 2000.
    const float engaged = currentGear == 0 ? Mathf::clamp01(std::fabs(forwardSpeed()) / kClutchEngagedKmh) : 1.f;
    target = std::max(wheelsRPM, Mathf::lerp(minEngineRPM + accel * kLaunchRise, wheelsRPM, engaged));
  }
  target = Mathf::clamp(target, minEngineRPM, maxEngineRPM);
  // Closes a fifth of the gap in a step of 0.02 s. The cap of one stops a step longer than 0.1 s
  // from overshooting the target.
  engineRPM += (target - engineRPM) * std::min(1.f, dt * 10.f);
  engineRPM = Mathf::clamp(engineRPM, minEngineRPM, maxEngineRPM);
}

// Straight lines between the points and flat beyond both ends. Points (1000, 200) and (3000, 300)
// give 250 at 2000 rpm.
float Car::engineTorqueAt(float rpm) const {
  const auto& c = engineTorqueCurve;
  if (c.empty()) return 0.f;
  if (rpm <= c.front().x) return c.front().y;
  for (size_t i = 1; i < c.size(); ++i)
    if (rpm <= c[i].x) {
      const float span = c[i].x - c[i - 1].x;
      const float t = span > 0.f ? (rpm - c[i - 1].x) / span : 1.f;
      return Mathf::lerp(c[i - 1].y, c[i].y, t);
    }
  return c.back().y;
}

void Car::updateParkingBrake(float accel) {
  if (parkingBrake && accel > kPedalDeadZone) parkingBrake = false;  // released by driving off
  // Comes after the release above, so a held hand brake wins over the accelerator at a standstill.
  // A car with no driver or a stopped engine parks itself as soon as it is slower than 1 km/h.
  if (speed < 1.f && (handbrakeInput || driver_ == Driver::Nobody || !engineRunning)) parkingBrake = true;
}

// Works out one drive torque for the whole car, then goes through the wheels to set grip, limit
// the drive, add up the brakes and steer. The grip must be set first in each pass, because the
// traction and anti-lock limits read it.
void Car::applyWheels(float accel, float serviceBrake, float dt) {
  const float fwd = forwardSpeed();
  const bool reverse = direction < 0;

  // Drive torque at the wheels, shared by the driven ones.
  float drive = 0.f;
  const bool burning = nosActive && NoS > 0.f && accel > kPedalDeadZone && !reverse;
  // The last condition acts as a rev limiter: drive is cut once the wheels would turn the engine
  // at its maximum or above.
  if (engineRunning && !changingGear && !NGear && accel > kPedalDeadZone && wheelDrivenRPM() < maxEngineRPM) {
    // For example 300 N·m at full pedal with ratio 3, final drive 4 and efficiency 0.9 gives 3240
    // N·m to share between the driven wheels.
    drive = engineTorqueAt(engineRPM) * accel * std::fabs(gearRatio()) * finalDriveRatio * drivetrainEfficiency;
    if (burning) drive *= nosTorqueMultiplier;
    // Just after a shift the drive comes back from a dip, which is what the driver feels of it.
    if (gearShiftDipTime > 0.f) drive *= Mathf::lerp(kShiftDip, 1.f, sinceShift_ / gearShiftDipTime);
    // Fade out over the last few per cent below top speed.
    const float limit = reverse ? maxReverseSpeed : maxSpeed;
    const float along = reverse ? -fwd : fwd;
    // With a limit of 200 the fade covers the last 6 km/h: half the drive at 197, none at 200. The
    // band is at least 1 km/h wide, so a very low limit still fades.
    drive *= Mathf::clamp01((limit - along) / std::max(1.f, limit * 0.03f));
  }
  if (burning) {
    // Running dry also switches nosActive off, so the player has to press again. Refilling starts
    // only while it is off.
    NoS = std::max(0.f, NoS - nosConsumption * dt);
    if (NoS <= 0.f) nosActive = false;
  } else if (!nosActive && NoS < 100.f) {
    NoS = std::min(100.f, NoS + nosRegeneration * dt);
  }

  int driven = 0;
  for (const CarWheel& cw : wheels) driven += cw.drive && cw.wheel;

  driving::StabilityCorrection esp;
  // Left out while the hand brake is held, shortly after it, and at 10 km/h or less, so that the
  // assist does not fight a deliberate slide or slow manoeuvring.
  if (espEnabled && !handbrakeInput && handbrakeHold_ >= kDriftGrace && speed > 10.f) esp = stabilityAssist(fwd);
  // Reported only when the correction has something to act on: drive to reduce or a wheel to
  // brake.
  espActive = esp.active() && (drive > 0.f || esp.brake > 0.f);
  drive *= esp.driveScale;

  absActive = false;
  tractionAssistActive = false;
  offRoad = false;
  const float steer = steerInput * currentSteerAngle();
  const bool parked = parkingBrake || (driver_ == Driver::Nobody && speed < 1.f);
  for (size_t i = 0; i < wheels.size(); ++i) {
    const CarWheel& cw = wheels[i];
    WheelCollider* w = cw.wheel.get();
    if (!w) continue;
    WheelHit hit;
    const bool grounded = w->getGroundHit(hit);

    // The ground under the wheel sets its grip for this step.
    const WheelOwn own = i < wheelOwn_.size() ? wheelOwn_[i] : WheelOwn{};
    // An empty road mask makes all ground count as road. So does a wheel in the air or a hit
    // without a collider, which keeps jumps from being taken for off-road driving.
    const bool road = roadLayers == 0 || !grounded || !hit.collider || roadLayers.contains(hit.collider->layer());
    offRoad = offRoad || !road;
    const float surface = road ? 1.f : offRoadGrip;
    w->forwardFriction.stiffness = own.forwardGrip * surface;
    // The rear tyres give up sideways grip while the hand brake is held, which lets the tail step
    // out.
    w->sidewaysFriction.stiffness = own.sideGrip * surface * (cw.rear && handbrakeInput ? kHandbrakeSideGrip : 1.f);
    // Taking the larger value means that loose ground never rolls more easily than the wheel does
    // on the road.
    w->rollingResistance = road ? own.rolling : std::max(own.rolling, offRoadRollingResistance);

    float motor = 0.f;
    if (cw.drive && driven > 0) {
      motor = drive / float(driven);
      // Traction assist: no more torque than the tyre takes beside what its cornering uses, and
      // less than a spinning tyre puts down, so that it grips again.
      if (tractionAssist && grounded && motor > 0.f) {
        // The most force the tyre can pass on along its rolling direction: wheel load times peak
        // friction times the grip set above.
        const float peak = hit.force * w->forwardFriction.extremumValue * w->forwardFriction.stiffness;
        // One means that the tyre is at its sideways peak and cornering already claims its grip.
        // The small minimum avoids dividing by zero.
        const float lateralUse = std::fabs(hit.sidewaysSlip) / std::max(w->sidewaysFriction.extremumSlip, 1e-3f);
        float grip = driving::tractionForceLimit(peak, lateralUse, kTractionMargin, kTractionFloor);
        const float slip = std::fabs(hit.forwardSlip);
        if (slip > w->forwardFriction.extremumSlip)
          grip = std::min(grip, hit.force * w->forwardFriction.evaluate(slip) * kTractionMargin);
        // Grip is a force and the motor value a torque, so the radius converts between them: 3000
        // N on a 0.35 m wheel allows 1050 N·m.
        if (motor > grip * w->radius) {
          motor = grip * w->radius;
          tractionAssistActive = true;
        }
      }
      // The sign goes on last, because the traction limit above works with positive torque.
      if (reverse) motor = -motor;
    }

    // The rear wheels get less of the service brake, since a rear axle that locks first makes a
    // car swing round.
    float brake = serviceBrake * brakeTorque * (cw.rear ? 0.7f : 1.f);
    if (cw.drive && accel <= kPedalDeadZone && speed > 2.f) brake += engineBraking;
    // The stability brake goes to one end and one side of the car; a positive local x is the right
    // side.
    if (esp.brake > 0.f && cw.steer == esp.front && (i < wheelX_.size() && wheelX_[i] > 0.f) == esp.right)
      brake += esp.brake;
    // ABS: a locking wheel is braked less than its sliding tyre grips, so it spins up, grips
    // again and keeps steering.
    const float brakeSlip = std::fabs(hit.forwardSlip);
    // Below 5 km/h a wheel may lock, so that the car can come to a full stop. With a load of 4000
    // N, friction 0.8 and radius 0.35 the brake is held to 896 N·m.
    if (absEnabled && brake > 0.f && grounded && speed > 5.f && brakeSlip > w->forwardFriction.extremumSlip) {
      brake = std::min(brake, hit.force * w->forwardFriction.evaluate(brakeSlip) * w->radius * 0.8f);
      absActive = true;
    }
    // Added after the anti-lock limit, so the hand brake can still lock the rear wheels.
    if (cw.rear && (handbrakeInput || parkingBrake)) brake += handbrakeTorque;
    if (parked) brake = std::max(brake, kHoldBrakeTorque);

    w->motorTorque = motor;
    w->brakeTorque = brake;
    if (cw.steer)
      w->steerAngle = i < wheelX_.size() ? driving::ackermannAngle(steer, wheelX_[i], wheelReach_[i], ackermann) : steer;
  }
  // Reports the pedal only while drive really reaches the wheels, so it drops to zero during a
  // gear change or at the rev limit.
  throttleInput = driven > 0 && drive > 0.f ? accel : 0.f;
}

// Compares how fast the car turns with how fast its steering asks it to, and gives back a drive
// scale and a brake for one wheel. The front counts as sliding just before its grip peak, the rear
// only at one and a half times the peak slip, which leaves room for a mild slide.
driving::StabilityCorrection Car::stabilityAssist(float forwardKmh) const {
  bool grounded = false, frontSliding = false, rearSliding = false;
  for (const CarWheel& cw : wheels) {
    WheelHit h;
    if (!cw.wheel || !cw.wheel->getGroundHit(h)) continue;
    grounded = true;
    const float limit = cw.wheel->sidewaysFriction.extremumSlip;
    if (cw.steer && std::fabs(h.sidewaysSlip) >= limit * 0.95f) frontSliding = true;
    if (cw.rear && std::fabs(h.sidewaysSlip) > limit * 1.5f) rearSliding = true;
  }
  // In the air no tyre can correct anything, so the default, inactive correction is returned.
  if (!grounded || !rigid) return {};
  const float yawRate = Vector3::dot(rigid->angularVelocity(), transform().up());
  const float intended = driving::intendedYawRate(forwardKmh / kMsToKmh, steerInput * currentSteerAngle(), wheelbase_,
                                                  steerLockGrip);
  driving::StabilityCorrection c = driving::stabilityCorrection(yawRate, intended, frontSliding, brakeTorque);
  // A sliding tail loses drive whatever the yaw rate says.
  if (rearSliding) c.driveScale = std::min(c.driveScale, 0.4f);
  return c;
}

// Takes drive and brakes off the wheels and gives back their own grip, so that no off-road or hand
// brake scaling lingers. The steering angle stays as it was. The size check allows for a call
// before awake() has stored the grip values.
void Car::releaseWheels() {
  for (size_t i = 0; i < wheels.size(); ++i)
    if (WheelCollider* w = wheels[i].wheel.get()) {
      w->motorTorque = 0.f;
      w->brakeTorque = 0.f;
      if (i < wheelOwn_.size()) {
        w->forwardFriction.stiffness = wheelOwn_[i].forwardGrip;
        w->sidewaysFriction.stiffness = wheelOwn_[i].sideGrip;
        w->rollingResistance = wheelOwn_[i].rolling;
      }
    }
  throttleInput = 0.f;
}

void Car::applyBodyForces() {
  Rigidbody* rb = rigid.get();
  const Vector3 v = rb->velocity();
  const Vector3 up = transform().up();
  bool anyGrounded = false;
  for (const CarWheel& cw : wheels) anyGrounded = anyGrounded || (cw.wheel && cw.wheel->isGrounded());
  // Grows with the square of the speed: a factor of 2 at 20 m/s presses with 800 N. It needs a
  // wheel on the ground, so a jumping car is not pulled down.
  if (anyGrounded && downforce > 0.f) rb->addForce(up * (-downforce * v.sqrMagnitude()));

  // Anti-roll: each axle's two wheels share their compression difference.
  if (antiRollForce <= 0.f) return;
  for (int rearAxle = 0; rearAxle < 2; ++rearAxle) {
    WheelCollider* left = nullptr;
    WheelCollider* right = nullptr;
    for (const CarWheel& cw : wheels) {
      if (!cw.wheel || cw.rear != bool(rearAxle)) continue;
      const float x = transform().inverseTransformPoint(cw.wheel->transform().position()).x;
      (x < 0.f ? left : right) = cw.wheel.get();
    }
    if (!left || !right) continue;
    // Pushes up at the more compressed side and down at the other, which resists leaning.
    // Compression of 0.10 m on the left and 0.06 m on the right with a factor of 5000 gives 200 N
    // each way. A wheel in the air gets no force.
    const float difference = (left->compression() * left->suspensionDistance -
                              right->compression() * right->suspensionDistance) * antiRollForce;
    if (left->isGrounded()) rb->addForceAtPosition(up * difference, left->transform().position());
    if (right->isGrounded()) rb->addForceAtPosition(up * -difference, right->transform().position());
  }
}

void Car::holdTopSpeed() {
  Rigidbody* rb = rigid.get();
  const Vector3 v = rb->velocity();
  const Vector3 planar{v.x, 0.f, v.z};
  const float kmh = planar.magnitude() * kMsToKmh;
  // The reverse limit holds only while reversing under power, not for a car spun round at speed.
  const float limit = direction < 0 && forwardSpeed() < 0.f ? maxReverseSpeed : maxSpeed;
  if (kmh <= limit || kmh <= 0.f) return;
  // Scales only the horizontal part, keeping its direction; the vertical speed passes through
  // unchanged, so falls and jumps are not slowed.
  const Vector3 capped = planar * (limit / kmh);
  rb->setVelocity({capped.x, v.y, capped.z});
}

// ---------------------------------------------------------------- state

float Car::refreshSpeed() {
  if (!rigid) return speed = 0.f;
  // Over the ground: the velocity along the surface the wheels stand on, or only its
  // horizontal part while none does.
  Vector3 normal{};
  for (const CarWheel& cw : wheels) {
    WheelHit h;
    if (cw.wheel && cw.wheel->getGroundHit(h)) normal += h.normal;
  }
  // Opposing normals could cancel to almost nothing, which cannot be normalized, so that case also
  // falls back to straight up.
  normal = normal.sqrMagnitude() > 1e-6f ? normal.normalized() : Vector3::up();
  const Vector3 v = rigid->velocity();
  // Takes out the part of the velocity along the normal. A car climbing a slope shows its full
  // speed, while one falling straight down shows zero.
  speed = (v - normal * Vector3::dot(v, normal)).magnitude() * kMsToKmh;
  return speed;
}

// Unlike `speed` this is signed: negative while rolling backwards, and near zero when sliding
// sideways.
float Car::forwardSpeed() const {
  if (!rigid) return 0.f;
  return Vector3::dot(rigid->velocity(), transform().forward()) * kMsToKmh;
}

// Relies on `speed` and on wheelbase_, so refreshSpeed() and measureGeometry() have to run before
// it.
float Car::currentSteerAngle() const {
  return driving::steerLock(speed / kMsToKmh, steerAngle, highSpeedSteerAngle, steerLockGrip, wheelbase_);
}

void Car::measureGeometry() {
  // Each wheel's centre in the car's frame; the rear axle is where the unsteered wheels sit.
  std::vector<Vector3> at;
  float rear = 0.f, front = 0.f;
  int rears = 0, fronts = 0;
  for (const CarWheel& cw : wheels) {
    const WheelCollider* w = cw.wheel.get();
    // A missing wheel is stored at the origin, to keep these lists in step with `wheels`.
    const Vector3 p = w ? transform().inverseTransformPoint(w->transform().transformPoint(w->center)) : Vector3{};
    at.push_back(p);
    if (!w) continue;
    (cw.steer ? front : rear) += p.z;
    ++(cw.steer ? fronts : rears);
  }
  const float rearAxle = rears ? rear / float(rears) : 0.f;
  wheelX_.clear();
  wheelReach_.clear();
  for (const Vector3& p : at) {
    wheelX_.push_back(p.x);
    // How far the wheel sits ahead of the rear axle, which ackermannAngle() needs together with
    // its sideways position.
    wheelReach_.push_back(p.z - rearAxle);
  }
  wheelbase_ = fronts && rears ? front / float(fronts) - rearAxle : 0.f;
  // Steered wheels averaging z 1.4 and the others -1.3 give 2.7. A tiny or negative length would
  // upset the steering calculations, so a plausible one replaces it; the warning is kept for cars
  // that have both kinds of wheel.
  if (wheelbase_ < 0.5f) {
    if (fronts && rears) Log::warning("Car on '{}': its steered wheels are not ahead of the others", gameObject().name());
    wheelbase_ = 2.6f;
  }
}

// One rear wheel on the ground with enough sideways slip is enough. Below driftMinSpeed a slide
// never counts.
void Car::updateDrift() {
  drifting = false;
  if (speed < driftMinSpeed) return;
  for (const CarWheel& cw : wheels) {
    WheelHit h;
    if (cw.rear && cw.wheel && cw.wheel->getGroundHit(h) && std::fabs(h.sidewaysSlip) >= driftSlip) drifting = true;
  }
}

void Car::updateHeat(float accel, float dt) {
  // Warms towards a running temperature that climbs with revs and load; cools when off.
  const float load = maxEngineRPM > 0.f ? engineRPM / maxEngineRPM : 0.f;
  // At top revs and full pedal the target is 115; at half revs with the pedal up it is about 76.
  const float target = engineRunning ? 70.f + 45.f * load * load * (0.5f + 0.5f * accel) : 20.f;
  // Covers an eighth of the gap per second at first, so the temperature lags well behind the
  // driving.
  engineHeat += (target - engineHeat) * std::min(1.f, dt / 8.f);
}

void Car::useFuel(float accel, float dt) {
  if (!engineRunning) return;
  const float load = maxEngineRPM > 0.f ? std::max(0.2f, engineRPM / maxEngineRPM) : 1.f;
  // A running engine uses at least a tenth of the full rate. Full pedal at half revs burns 0.1 +
  // 0.9 × 0.5, or 55 per cent of it.
  fuelTank -= fuelConsumption * (0.1f + 0.9f * accel * load) * dt;
  if (fuelTank <= 0.f) {
    fuelTank = 0.f;
    stopEngine();
  }
}

// Only the visible models move here; the wheel colliders are the source of the pose.
void Car::poseModels() {
  for (const CarWheel& cw : wheels) {
    GameObject* model = cw.model.get();
    if (!model || !cw.wheel) continue;
    Vector3 p;
    Quaternion q;
    cw.wheel->getWorldPose(p, q);
    model->transform().setPositionAndRotation(p, q);
  }
  if (GameObject* sw = SteeringWheel.get())
    sw->transform().setLocalRotation(steeringWheelRest_ *
                                     Quaternion::euler(0.f, 0.f, -steerInput * steeringWheelMaxAngle));
}

// ---------------------------------------------------------------- operations

bool Car::startEngine() {
  if (fuelTank <= 0.f) {
    Log::debug("Car '{}': the tank is empty, the engine does not start", gameObject().name());
    engineRunning = false;
    return false;
  }
  // Starting an engine that already runs leaves its revs alone.
  if (!engineRunning) engineRPM = minEngineRPM;
  engineRunning = true;
  return true;
}

// Only clears the flag; the revs run down in runEngine() over the following steps.
void Car::stopEngine() { engineRunning = false; }
void Car::toggleHeadlights() { headlightsOn = !headlightsOn; }
void Car::toggleParkingBrake() { parkingBrake = !parkingBrake; }
// A second press switches the signal off, while a press during the hazard lights or the opposite
// signal replaces it.
void Car::indicatorLeft() { indicatorsOn = indicatorsOn == Indicators::Left ? Indicators::Off : Indicators::Left; }
void Car::indicatorRight() { indicatorsOn = indicatorsOn == Indicators::Right ? Indicators::Off : Indicators::Right; }
void Car::hazardLights() { indicatorsOn = indicatorsOn == Indicators::All ? Indicators::Off : Indicators::All; }

void Car::setIndicators(int state) {
  // Checked before the cast, so that no value outside the accepted range gets into indicatorsOn.
  if (state < 0 || state > 3) {
    Log::error("Car '{}': indicator state {} is not 0..3; switching them off", gameObject().name(), state);
    state = 0;
  }
  indicatorsOn = static_cast<Indicators>(state);
}

// Heat, lights and the progress of a gear change are not part of the state; restoreState() ends a
// running change instead.
Car::State Car::captureState() const {
  State s;
  if (Rigidbody* rb = rigid.get()) {
    s.position = rb->position();
    s.rotation = rb->rotation();
    s.velocity = rb->velocity();
    s.angularVelocity = rb->angularVelocity();
  }
  s.steerInput = steerInput;
  s.throttlePedal = throttlePedal_;
  s.brakePedal = brakePedal_;
  s.engineRPM = engineRPM;
  s.NoS = NoS;
  s.fuelTank = fuelTank;
  s.currentGear = currentGear;
  s.direction = direction;
  s.nosActive = nosActive;
  s.engineRunning = engineRunning;
  s.parkingBrake = parkingBrake;
  return s;
}

// Goes through a captured state so that fuel, nitro, revs and the engine switch survive the move,
// while motion, pedals and gear start afresh.
void Car::placeAt(const Vector3& position, const Quaternion& rotation) {
  State s = captureState();
  s.position = position;
  s.rotation = rotation;
  s.velocity = s.angularVelocity = Vector3::zero();
  s.steerInput = s.throttlePedal = s.brakePedal = 0.f;
  s.currentGear = 0;
  s.direction = 1;
  restoreState(s);
}

// Puts back the body first and the driving state after it, then clears what belonged to the old
// moment.
void Car::restoreState(const State& s) {
  if (Rigidbody* rb = rigid.get()) {
    // Through the transform as well, so the wheels cast from the new pose in the very next step.
    transform().setPositionAndRotation(s.position, s.rotation);
    rb->setPosition(s.position);
    rb->setRotation(s.rotation);
    rb->setVelocity(s.velocity);
    rb->setAngularVelocity(s.angularVelocity);
  }
  steerInput = s.steerInput;
  throttlePedal_ = s.throttlePedal;
  brakePedal_ = s.brakePedal;
  engineRPM = s.engineRPM;
  NoS = s.NoS;
  fuelTank = s.fuelTank;
  currentGear = s.currentGear;
  direction = s.direction;
  nosActive = s.nosActive;
  engineRunning = s.engineRunning;
  parkingBrake = s.parkingBrake;
  changingGear = false;
  shiftTimer_ = 0.f;
  // A large value marks the last shift as long past, so the restored car does not start with the
  // dip in drive.
  sinceShift_ = 1e3f;
  // Removes torques left from before the move, which would otherwise act until the next fixed step
  // sets new ones.
  releaseWheels();
  // Brings `speed` in line with the restored velocity for code that reads it before the next step.
  refreshSpeed();
}

}  // namespace qz
