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
#include "platform/physics/wheel_collider.h"
#include "platform/reflect/field_codec.h"
#include "platform/vehicle/car_inputs.h"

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
  float gearShiftingTime = 0.25f;  // seconds without drive while a shift is in progress
  std::vector<float> gearRatios{3.6f, 2.3f, 1.65f, 1.25f, 1.0f, 0.82f};
  float reverseGearRatio = 3.4f;
  float finalDriveRatio = 3.4f;
  float drivetrainEfficiency = 0.85f;
  // Torque per driven wheel that slows the car when the accelerator is off (N·m).
  float engineBraking = 120.f;

  // ---- speed, brakes, steering (scene) ----
  float maxSpeed = 220.f;        // km/h, forwards
  float maxReverseSpeed = 40.f;  // km/h
  float brakeTorque = 2500.f;    // N·m per wheel at a full pedal
  float handbrakeTorque = 4000.f;
  float steerAngle = 35.f;           // degrees of full lock at a standstill
  float highSpeedSteerAngle = 10.f;  // degrees of full lock at maxSpeed
  float steerSpeed = 5.f;            // how fast the steering follows its input (full travel per second)
  // Pressing the car down at speed (N per (m/s)²) and resisting body roll (N per metre of
  // compression difference across an axle): what keeps a fast car on its wheels.
  float downforce = 1.5f;
  float antiRollForce = 6000.f;
  // Centre of mass in the car's local axes; zero keeps the body's own.
  Vector3 centerOfMassOffset{};

  // ---- assists (scene) ----
  bool absEnabled = true;       // eases a locking wheel's brake
  bool espEnabled = true;       // cuts drive while the car slides (not while the hand brake is held)
  bool tractionAssist = true;   // cuts drive to a spinning wheel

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
  float speed = 0.f;         // km/h, whatever the direction
  float engineRPM = 0.f;
  int currentGear = 0;       // forward gear index (0 is first); 0 in reverse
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
    int currentGear = 0, direction = 1;
    bool nosActive = false, engineRunning = true, parkingBrake = false;
  };
  State captureState() const;
  void restoreState(const State& s);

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
  void chooseDirection(const CarInputs& in);
  void runGearbox(float accel, float dt);
  void runEngine(float accel, float dt);
  void updateParkingBrake(float accel);
  void applyWheels(float accel, float serviceBrake, float dt);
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
  int shiftTarget_ = 0;
  float shiftTimer_ = 0.f;
  bool hudNitroHeld_ = false;
  std::vector<float> sideStiffness_;  // each wheel's own sideways grip, for the hand brake
  Quaternion steeringWheelRest_{};
};

}  // namespace qz
