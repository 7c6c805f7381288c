/*
 * Simulates the car from input axes. Each update derives drag and counter-braking from the last
 * measured speed, then, if the car is controlled, handles the camera, engine and steering,
 * measures the speed again and applies the brakes. The wheel models are placed last, even on a car
 * nobody controls. The brake lights' colour is shared state: brakes changes its alpha and
 * fixedUpdate writes it to the materials.
 */
#include "presentation/car.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/game_object.h"
#include "platform/engine/world.h"
#include "platform/math/vector3.h"
#include "platform/physics/rigidbody.h"
#include "platform/physics/wheel_collider.h"
#include "platform/render_data/camera.h"
#include "platform/render_data/renderer.h"
#include "platform/services/input.h"
#include "platform/services/log.h"
#include "platform/services/random.h"

namespace qz {

namespace {
constexpr std::string_view kTint = "_TintColor";

// Gives null for an empty reference or an object without a renderer; callers check for it.
Material* lightMaterial(const Ref<GameObject>& light) {
  Renderer* r = light ? light->getComponent<Renderer>() : nullptr;
  return r ? r->material() : nullptr;
}
}  // namespace

QZ_DESCRIBE(car) { car::describe(t); }

void car::describe(TypeBuilder<car>& t) {
  t.field("controlled", &car::controlled);
  t.field("fourWheelDrive", &car::fourWheelDrive);
  t.field("centerOfMass", &car::centerOfMass);
  t.field("steerWheel", &car::steerWheel);
  t.field("cams", &car::cams);
  t.field("backLights", &car::backLights);
  t.field("hands", &car::hands);
  t.field("Cdrag", &car::Cdrag);
  t.field("maxTorque", &car::maxTorque);
  t.field("maxBrakeTorque", &car::maxBrakeTorque);
  t.field("lowestSpeedAtSteer", &car::lowestSpeedAtSteer);
  t.field("lowSpeedSteerAngle", &car::lowSpeedSteerAngle);
  t.field("highSpeedSteerAngle", &car::highSpeedSteerAngle);
  t.field("steerWheelRotateFactor", &car::steerWheelRotateFactor);
  t.field("MaxBackwardSpeed", &car::MaxBackwardSpeed);
  t.field("WheelFrontRight", &car::WheelFrontRight);
  t.field("WheelFrontLeft", &car::WheelFrontLeft);
  t.field("WheelRearRight", &car::WheelRearRight);
  t.field("WheelRearLeft", &car::WheelRearLeft);
  t.field("wheelFR", &car::wheelFR);
  t.field("wheelFL", &car::wheelFL);
  t.field("wheelRR", &car::wheelRR);
  t.field("wheelRL", &car::wheelRL);
  // State, for dumps and scripts.
  t.field("torque", &car::torque);
  t.field("steerWheelAngle", &car::steerWheelAngle);
  t.field("braked", &car::braked);
  t.field("backWardBrake", &car::backWardBrake);
  t.field("speed", &car::speed);
  t.field("i", &car::i);
}

bool car::hasWheels() const { return WheelFrontRight && WheelFrontLeft && WheelRearRight && WheelRearLeft; }

void car::start() {
  body_ = getComponent<Rigidbody>();
  // Decided once here; drive and brakes then use the wheels and body without checking them.
  idle_ = !body_ || !hasWheels();
  if (idle_) {
    Log::warning("car on '{}' has no rigid body or lacks a wheel collider: it stays idle", gameObject().name());
    return;
  }
  if (centerOfMass) body_->setCenterOfMass(centerOfMass->transform().localPosition());
  // The first light's tint becomes the colour of all the back lights; only its alpha changes
  // later.
  if (!backLights.empty())
    if (Material* m = lightMaterial(backLights[0])) color = m->getColor(kTint);
  // The rest rotation, onto which drive applies the steering angle.
  if (steerWheel) rot = steerWheel->transform().localRotation();
  if (hands) hands->setActive(false);
  // Camera 0 is left as the scene has it, matching the starting index 0.
  for (size_t k = 1; k < cams.size(); ++k)
    if (cams[k]) cams[k]->setActive(false);
}

void car::update() {
  if (idle_) return;
  backWardBrake = false;
  const float vertical = Input::getAxis("Vertical");
  // Speed has no sign, so the dot product tells forwards from backwards. Drag grows with the
  // square of the speed: with the default 0.2 it is 500 at 50 km/h and cancels the full torque of
  // 1000 at about 71 km/h. Pushing the stick against the motion brakes the car instead of driving
  // it the other way.
  if (speed > 10.f) {
    const bool forwards = Vector3::dot(transform().forward(), body_->velocity()) > 0.f;
    Fdrag = (forwards ? 1.f : -1.f) * Cdrag * speed * speed;
    backWardBrake = forwards ? vertical < 0.f : vertical > 0.f;
  }
  if (controlled) {
    switchCamera();
    drive();
    // Metres per second to km/h. Measured after drive, so drive works with the previous frame's
    // speed and brakes with this one.
    speed = body_->velocity().magnitude() * 3.6f;
    // Must follow drive, because braking clears the motor torque that drive has just set.
    brakes();
  }
  poseWheel(WheelFrontLeft.get(), wheelFL.get());
  poseWheel(WheelFrontRight.get(), wheelFR.get());
  poseWheel(WheelRearLeft.get(), wheelRL.get());
  poseWheel(WheelRearRight.get(), wheelRR.get());
}

void car::fixedUpdate() {
  if (idle_ || !controlled) return;
  for (const auto& light : backLights)
    if (Material* m = lightMaterial(light)) m->setColor(kTint, color);
}

void car::switchCamera() {
  Camera* main = Camera::main();
  if (!main) {
    Log::debug("please add a camera to the scene with tag 'MainCamera' ");
    return;
  }
  if (cams.empty()) return;
  if (Input::getKeyDown("c")) {
    if (cams[size_t(i)]) cams[size_t(i)]->setActive(false);
    // The modulo wraps the index to 0 after the last camera and keeps it inside the list.
    i = (i + 1) % int(cams.size());
    if (cams[size_t(i)]) cams[size_t(i)]->setActive(true);
    if (hands) hands->setActive(i == 1);
  }
  // The driver's view is copied to the main camera every frame so that it moves with the car.
  if (i == 1 && cams[1]) main->transform().setPositionAndRotation(cams[1]->transform().position(), cams[1]->transform().rotation());
}

void car::drive() {
  const float vertical = Input::getAxis("Vertical");
  torque = maxTorque * vertical;
  // Cuts the engine's reverse torque above the limit; drag is still subtracted below.
  if (vertical < 0.f && speed > MaxBackwardSpeed) torque = 0.f;
  torque -= Fdrag;
  WheelRearRight->motorTorque = WheelRearLeft->motorTorque = torque;
  if (fourWheelDrive) WheelFrontRight->motorTorque = WheelFrontLeft->motorTorque = torque;

  // Picks a new shake every 0.2 to 1 s, of up to 0.4 degrees per km/h either way: at 50 km/h up to
  // 20 degrees.
  if (angleChangeTimer < 0.f) {
    steerwheelOffset = Random::range(-0.4f, 0.4f) * speed;
    angleChangeTimer += Random::range(0.2f, 1.f);
  }
  // The steering range narrows with speed. lowestSpeedAtSteer is compared in metres per second: at
  // 81 km/h, or 22.5 m/s, f is 0.5 and the default full lock is 16.5 degrees instead of 32.
  const float f = std::clamp(speed / 3.6f / lowestSpeedAtSteer, 0.f, 1.f);
  const float steer = Input::getAxis("Horizontal") * (lowSpeedSteerAngle + (highSpeedSteerAngle - lowSpeedSteerAngle) * f);
  WheelFrontRight->steerAngle = WheelFrontLeft->steerAngle = steer;

  // timer is cleared below, so it holds just this frame's share. The steering wheel closes that
  // fraction of the gap to ten times the road wheels' angle plus the shake.
  timer += world().deltaTime() * steerWheelRotateFactor;
  oldAngle += (steer * 10.f + steerwheelOffset - oldAngle) * std::clamp(timer, 0.f, 1.f);
  newAngle = steerWheelAngle = oldAngle;
  if (steerWheel) steerWheel->transform().setLocalRotation(rot * Quaternion::angleAxis(steerWheelAngle, Vector3::up()));
  timer = 0.f;  // the angle has reached newAngle
  angleChangeTimer -= world().deltaTime();
}

void car::brakes() {
  // The cast makes any speed below 1 km/h count as standing, so a car left alone is held instead
  // of creeping.
  const bool hold = Input::getButton("Jump") || (Input::getAxis("Vertical") == 0.f && int(speed) == 0) || backWardBrake;
  braked = hold;
  if (hold) {
    // The front wheels brake only with four-wheel drive, but releasing clears all four. Motor
    // torque needs no restoring, as drive sets it again next frame.
    for (WheelCollider* w : {WheelRearRight.get(), WheelRearLeft.get()}) w->brakeTorque = maxBrakeTorque, w->motorTorque = 0.f;
    if (fourWheelDrive)
      for (WheelCollider* w : {WheelFrontRight.get(), WheelFrontLeft.get()}) w->brakeTorque = maxBrakeTorque, w->motorTorque = 0.f;
  } else {
    for (WheelCollider* w : {WheelFrontRight.get(), WheelFrontLeft.get(), WheelRearRight.get(), WheelRearLeft.get()})
      w->brakeTorque = 0.f;
  }
  setBrakeAlpha(hold ? 1.f : 0.5f);
}

void car::setBrakeAlpha(float alpha) { color.a = alpha; }

void car::poseWheel(WheelCollider* wheel, GameObject* model) {
  if (!wheel || !model) return;
  Vector3 p;
  Quaternion q;
  wheel->getWorldPose(p, q);
  model->transform().setPositionAndRotation(p, q);
}

}  // namespace qz
