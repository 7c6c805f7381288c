#pragma once
// The small stand-alone car of the test-drive track: four wheel colliders driven from the
// "Vertical" / "Horizontal" axes, a steering wheel that turns with the steering and shakes with
// speed, brake lights, and a cycle of cameras (key C) of which camera 1 is the driver's view with
// the hands shown. It holds itself still with the brakes when left alone.
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/ref.h"
#include "platform/math/color.h"
#include "platform/math/quaternion.h"
#include "platform/reflect/reflect.h"

namespace qz {

class Rigidbody;
class WheelCollider;

class car : public Component {
 public:
  bool controlled = true;
  bool fourWheelDrive = false;
  Ref<GameObject> centerOfMass;
  Ref<GameObject> steerWheel;
  std::vector<Ref<GameObject>> cams;
  std::vector<Ref<GameObject>> backLights;
  Ref<GameObject> hands;
  Color color = Color::white();
  float Cdrag = 0.2f;
  float Fdrag = 0.f;
  float maxTorque = 1000.f;
  float maxBrakeTorque = 1000.f;
  float lowestSpeedAtSteer = 45.f;
  float lowSpeedSteerAngle = 32.f;
  float highSpeedSteerAngle = 1.f;
  float torque = 0.f;
  float steerWheelAngle = 0.f;
  float steerWheelRotateFactor = 1.f;
  float MaxBackwardSpeed = 35.f;
  bool braked = false;
  bool backWardBrake = false;
  Ref<WheelCollider> WheelFrontRight, WheelFrontLeft, WheelRearRight, WheelRearLeft;
  Ref<GameObject> wheelFR, wheelFL, wheelRR, wheelRL;
  float speed = 0.f;  // km/h
  float oldAngle = 0.f, newAngle = 0.f, timer = 0.f;
  float angleChangeTimer = 0.f;
  float steerwheelOffset = 0.f;
  int i = 0;
  Quaternion rot{};

  void start() override;
  void update() override;
  void fixedUpdate() override;

  static void describe(TypeBuilder<car>& t);

 private:
  bool hasWheels() const;
  void switchCamera();
  void drive();
  void brakes();
  void poseWheel(WheelCollider* wheel, GameObject* model);
  void setBrakeAlpha(float alpha);

  Rigidbody* body_ = nullptr;
  bool idle_ = false;  // no rigid body or wheels: the car does nothing
};

}  // namespace qz
