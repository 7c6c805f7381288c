#pragma once
// A drivable car on wheel colliders. Sits on the object that carries the car's Rigidbody; its
// wheels are WheelColliders on child objects.
//
// Every physics step the car takes one set of inputs (CarInputs) from, in this order: a replay
// that is playing, an enabled CarAI on the same object, the player (keyboard axes
// "Horizontal"/"Vertical", "space" hand brake, "n" nitro, and the on-screen HudButtons of the
// chosen control scheme) while it can be controlled and is the player car, or nobody (pedals
// released, parking brake on at a standstill). It then runs the engine and gearbox and sets
// each wheel's motor torque, brake torque and steer angle before the physics step.
//
// Drivetrain: the engine's torque at its RPM (torque curve) times the accelerator, through an
// automatic gearbox (forward gears, reverse, neutral at a standstill; no drive while a shift is
// in progress) and the final drive, shared by the driven wheels. Engine RPM follows the driven
// wheels' speed in gear and is held within idle..maxEngineRPM. Drive fades out near top speed,
// and the car is never let above maxSpeed (or maxReverseSpeed backwards).
//
// Speeds at this API are km/h.
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/ref.h"
#include "platform/math/quaternion.h"
#include "platform/math/vector2.h"
#include "platform/math/vector3.h"
#include "platform/physics/layer_mask.h"
#include "platform/physics/wheel_collider.h"
#include "platform/reflect/field_codec.h"
#include "platform/vehicle/car_inputs.h"
#include "platform/vehicle/driving_rules.h"

namespace qz {

class Rigidbody;
class CarAI;
class InputRecorder;
template <typename T>
class TypeBuilder;

struct CarWheel {
  Ref<WheelCollider> wheel;
  Ref<GameObject> model;  // the drawn wheel, posed from the collider every frame (optional)
  bool steer = false;     // turned by the steering
  bool drive = false;     // gets engine torque
  bool rear = false;      // held by the hand brake; its sideways slip tells a drift
};
QZ_RECORD(CarWheel) {
  r.field("wheel", &CarWheel::wheel);
  r.field("model", &CarWheel::model);
  r.field("steer", &CarWheel::steer);
  r.field("drive", &CarWheel::drive);
  r.field("rear", &CarWheel::rear);
}

enum class Indicators { Off = 0, Right = 1, Left = 2, All = 3 };
QZ_ENUM(Indicators, "Off", "Right", "Left", "All");

class Car : public Component {
 public:
  // ---- wheels (scene) ----
  // Empty: every WheelCollider below the car, front ones (ahead of the centre) steering and the
  // rear ones driven.
  std::vector<CarWheel> wheels;

  // ---- engine and gearbox (scene) ----
  // (RPM, N·m) points in rising RPM; linear between points, flat beyond the ends.
  std::vector<Vector2> engineTorqueCurve{{1000.f, 220.f}, {3000.f, 310.f}, {5000.f, 340.f}, {7000.f, 280.f}};
  float minEngineRPM = 900.f;   // idle
  float maxEngineRPM = 7000.f;  // rev limit
  float gearShiftUpRPM = 6300.f;
  float gearShiftDownRPM = 3000.f;
  // The gearbox shifts without a gap in neutral: the next gear is engaged at once and the drive
  // comes back to full over gearShiftDipTime. A gearShiftingTime above 0 opens the clutch for
  // that long first (no drive, changingGear set).
  float gearShiftingTime = 0.f;
  float gearShiftDipTime = 0.25f;
  std::vector<float> gearRatios{3.6f, 2.3f, 1.65f, 1.25f, 1.0f, 0.82f};
  float reverseGearRatio = 3.4f;
  float finalDriveRatio = 3.4f;
  float drivetrainEfficiency = 0.85f;
  // Torque per driven wheel that slows the car when the accelerator is off (N·m).
  float engineBraking = 120.f;

  // ---- speed, brakes, steering (scene) ----
  float maxSpeed = 220.f;        // km/h, forwards
  float maxReverseSpeed = 40.f;  // km/h
  float brakeTorque = 1200.f;    // N·m per wheel at a full pedal
  float handbrakeTorque = 4000.f;
  // Full lock falls with speed so that it asks the tyres for about steerLockGrip g: a keyboard
  // player's full lock turns as tightly as the car can, not into a slide.
  float steerAngle = 35.f;          // degrees of full lock at a standstill
  float highSpeedSteerAngle = 2.5f; // degrees: full lock never falls below this
  float steerLockGrip = 1.05f;      // g
  float ackermann = 1.f;            // 1: the inner front wheel turns more, so neither scrubs
  // How the player's controls are followed (units of input per second), so that digital keys
  // ramp in and out: the steering turns in more slowly at speed and comes back quickly.
  float steerSpeed = 3.5f;           // turning in at a standstill
  float highSpeedSteerSpeed = 1.6f;  // turning in at maxSpeed
  float steerReturnSpeed = 6.f;      // back towards the centre
  float pedalRiseSpeed = 3.f;        // accelerator and brake pedals going down
  float pedalFallSpeed = 6.f;        // and coming up
  // Pressing the car down at speed (N per (m/s)²) and resisting body roll (N per metre of
  // compression difference across an axle): what keeps a fast car on its wheels.
  float downforce = 1.5f;
  float antiRollForce = 6000.f;
  // Centre of mass in the car's local axes; zero keeps the body's own.
  Vector3 centerOfMassOffset{};

  // ---- assists (scene) ----
  bool absEnabled = true;      // eases a locking wheel's brake
  // Holds the car to the yaw rate the steering asks for: a car turning more than asked loses
  // drive and is braked on its outer front wheel, one sliding wide loses drive and is braked on
  // its inner rear wheel. Off while the hand brake is held and shortly after, for drifts.
  bool espEnabled = true;
  // Gives each driven wheel no more torque than its tyre takes beside its cornering.
  bool tractionAssist = true;

  // ---- surfaces (scene) ----
  // Ground on these layers is road; anything else (grass, dirt) grips less and rolls heavier.
  // Empty: every surface is road.
  LayerMask roadLayers = 0;
  float offRoadGrip = 0.85f;              // share of the tyres' grip
  float offRoadRollingResistance = 0.04f; // share of the load, in place of the wheel's own

  // ---- drift (scene) ----
  float driftSlip = 0.35f;      // rear sideways slip that counts as drifting
  float driftMinSpeed = 15.f;   // km/h

  // ---- fuel, nitro, heat (scene) ----
  float fuelTank = 100.f;        // 0..100 (refuelling may leave more)
  float fuelConsumption = 0.08f; // units per second at full load (idling uses a tenth of it)
  float NoS = 100.f;             // nitro 0..100
  bool nosActive = false;        // the nitro switch
  float nosTorqueMultiplier = 1.6f;
  float nosConsumption = 20.f;   // units per second while burning
  float nosRegeneration = 4.f;   // units per second while switched off
  float engineHeat = 20.f;       // °C

  // ---- control and state (scene, then run time) ----
  bool canControl = true;     // the player's input drives this car
  bool engineRunning = true;
  bool headlightsOn = false;
  Indicators indicatorsOn = Indicators::Off;
  bool parkingBrake = false;
  // The wheel the driver holds: turned about its local z axis with the steering.
  Ref<GameObject> SteeringWheel;
  float steeringWheelMaxAngle = 270.f;  // degrees at full lock
  // Points the chase camera sits at in its first-person and wheel views (optional).
  Ref<GameObject> driverView;
  Ref<GameObject> wheelView;

  // ---- read by the game (run time) ----
  Ref<Rigidbody> rigid;
  // km/h over the ground, whatever the direction: along the surface under the wheels, and only
  // the horizontal part while in the air (a fall adds nothing).
  float speed = 0.f;
  float engineRPM = 0.f;
  // Forward gear index (0 is first); 0 in reverse. It is the gear engaged: the one being
  // shifted into while a shift is in progress.
  int currentGear = 0;
  int direction = 1;         // 1 forwards, -1 reverse
  bool NGear = true;         // in neutral
  bool changingGear = false;
  bool drifting = false;
  bool absActive = false;
  bool espActive = false;
  bool tractionAssistActive = false;
  float steerInput = 0.f;     // -1..1, the steering as it is now
  float throttleInput = 0.f;  // 0..1, accelerator in the current direction (after assists)
  float brakeInput = 0.f;     // 0..1, service brake
  bool offRoad = false;       // a wheel is on ground that is not road
  bool handbrakeInput = false;
  // The inputs of the last physics step, as the driver gave them.
  const CarInputs& inputs() const { return inputs_; }

  // ---- operations ----
  // Starts the engine; refused (false) with an empty tank.
  bool startEngine();
  void stopEngine();
  void toggleHeadlights();
  void toggleParkingBrake();
  void indicatorLeft();   // toggles
  void indicatorRight();  // toggles
  void hazardLights();    // toggles both
  void setIndicators(int state);

  // Full lock in degrees at the current speed.
  float currentSteerAngle() const;
  // Distance from the rear axle to the front one (m).
  float wheelbase() const { return wheelbase_; }
  // Speed along the car's forward axis, km/h (negative rolling backwards).
  float forwardSpeed() const;
  // Drive torque the engine would give at `rpm` with a full pedal (N·m).
  float engineTorqueAt(float rpm) const;
  // The car is being driven by the player's devices (not the AI, a replay or nobody).
  bool playerDriven() const { return driver_ == Driver::Player; }

  // Snapshot of what a replay must put back to drive the same path.
  struct State {
    Vector3 position{}, velocity{}, angularVelocity{};
    Quaternion rotation{};
    float steerInput = 0.f, engineRPM = 0.f, NoS = 0.f, fuelTank = 0.f;
    float throttlePedal = 0.f, brakePedal = 0.f;  // the ramped pedals
    int currentGear = 0, direction = 1;
    bool nosActive = false, engineRunning = true, parkingBrake = false;
  };
  State captureState() const;
  void restoreState(const State& s);
  // Puts the car there standing still, in drive, steering and pedals at rest; fuel, nitro and
  // the engine stay as they are.
  void placeAt(const Vector3& position, const Quaternion& rotation);

  static void describe(TypeBuilder<Car>& t);

  void awake() override;
  void onEnable() override;
  void onDisable() override;
  void update() override;
  void fixedUpdate() override;

 private:
  enum class Driver { Nobody, Player, AI, Replay };

  CarInputs gatherInputs();
  CarInputs playerInputs() const;
  bool isPlayerCar() const;
  void measureGeometry();
  void followControls(const CarInputs& in, float dt);
  void chooseDirection(const CarInputs& in);
  void runGearbox(float accel, float dt);
  void runEngine(float accel, float dt);
  void updateParkingBrake(float accel);
  void applyWheels(float accel, float serviceBrake, float dt);
  driving::StabilityCorrection stabilityAssist(float forwardKmh) const;
  void applyBodyForces();
  void holdTopSpeed();
  void updateDrift();
  void updateHeat(float accel, float dt);
  void useFuel(float accel, float dt);
  void readPlayerSwitches();
  void poseModels();
  void releaseWheels();
  float wheelDrivenRPM() const;
  float roadRPM(int gear) const;  // engine revs that road speed gives in `gear`
  float gearRatio() const;
  float refreshSpeed();

  CarInputs inputs_{};
  Driver driver_ = Driver::Nobody;
  float throttlePedal_ = 0.f, brakePedal_ = 0.f;  // the player's pedals as ramped
  float handbrakeHold_ = 0.f;                     // seconds since the hand brake was let go
  // Wheel geometry in the car's frame: each wheel's offset right of the centre line and ahead
  // of the rear axle.
  std::vector<float> wheelX_, wheelReach_;
  float wheelbase_ = 2.6f;
  float shiftTimer_ = 0.f;
  float sinceShift_ = 1e3f;  // seconds since the last gear went in
  bool hudNitroHeld_ = false;
  // Each wheel's own grip and rolling resistance, which the hand brake and the ground change
  // for a while.
  struct WheelOwn {
    float forwardGrip = 1.f, sideGrip = 1.f, rolling = 0.f;
  };
  std::vector<WheelOwn> wheelOwn_;
  Quaternion steeringWheelRest_{};
};

}  // namespace qz
