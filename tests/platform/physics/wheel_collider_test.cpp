#include "platform/physics/wheel_collider.h"

#include <gtest/gtest.h>

#include <cmath>

#include "physics_fixture.h"

namespace qz::testing {
namespace {

// A 1,200 kg car on four wheels on a flat static ground whose top is at y = 0.
class WheelTest : public PhysicsFixture {
 protected:
  static constexpr float kMass = 1200.f, kRadius = 0.35f, kTravel = 0.2f, kSpring = 50000.f;

  void SetUp() override {
    PhysicsFixture::SetUp();
    staticBox("Ground", {0.f, -0.5f, 0.f}, {400.f, 1.f, 400.f});
    car = world.createObject("Car");
    car->transform().setPosition({0.f, 0.6f, 0.f});
    body = car->addComponent<Rigidbody>();
    body->setMass(kMass);
    body->setCenterOfMass({0.f, 0.2f, 0.f});
    GameObject* shell = world.createObject("Shell", &car->transform());
    auto* box = shell->addComponent<BoxCollider>();
    box->size = {1.8f, 0.5f, 4.2f};
    box->center = {0.f, 0.4f, 0.f};
    log = car->addComponent<ContactLog>();
    const Vector3 spots[4] = {{-0.8f, 0.f, 1.3f}, {0.8f, 0.f, 1.3f}, {-0.8f, 0.f, -1.3f}, {0.8f, 0.f, -1.3f}};
    for (int i = 0; i < 4; ++i) {
      GameObject* w = world.createObject("Wheel" + std::to_string(i), &car->transform());
      w->transform().setLocalPosition(spots[i]);
      wheels[i] = w->addComponent<WheelCollider>();
      wheels[i]->radius = kRadius;
      wheels[i]->suspensionDistance = kTravel;
      wheels[i]->spring = kSpring;
      wheels[i]->damper = 5000.f;
    }
  }
  float forwardSpeed() const { return Vector3::dot(body->velocity(), car->transform().forward()); }
  void drive(float motor, float brake) {
    for (int i = 0; i < 4; ++i) {
      wheels[i]->motorTorque = i >= 2 ? motor : 0.f;  // rear-wheel drive
      wheels[i]->brakeTorque = brake;
    }
  }

  GameObject* car = nullptr;
  Rigidbody* body = nullptr;
  ContactLog* log = nullptr;
  WheelCollider* wheels[4] = {};
};

TEST_F(WheelTest, RestsOnItsSuspension) {
  frames(150);
  float load = 0.f;
  for (WheelCollider* w : wheels) {
    ASSERT_TRUE(w->isGrounded());
    WheelHit hit;
    ASSERT_TRUE(w->getGroundHit(hit));
    load += hit.force;
    EXPECT_NEAR(hit.normal.y, 1.f, 1e-4f);
    EXPECT_GT(w->compression(), 0.2f);  // compressed, not bottomed out
    EXPECT_LT(w->compression(), 0.95f);
    Vector3 pos;
    Quaternion rot;
    w->getWorldPose(pos, rot);
    EXPECT_NEAR(pos.y, kRadius, 0.005f);  // the drawn wheel stands on the ground
  }
  EXPECT_NEAR(load, kMass * 9.81f, 0.01f * kMass * 9.81f);
  // Spring balance: spring × (compression − target) carries a quarter of the weight.
  const float compression = 0.5f * kTravel + kMass * 9.81f / 4.f / kSpring;
  EXPECT_NEAR(car->transform().position().y, kRadius + kTravel - compression, 0.005f);
  EXPECT_LT(body->velocity().magnitude(), 0.01f);
  EXPECT_NEAR(car->transform().position().x, 0.f, 1e-3f);
  EXPECT_NEAR(car->transform().position().z, 0.f, 1e-3f);
  EXPECT_EQ(log->count("center:Ground"), 0);  // the body never touches the ground
}

TEST_F(WheelTest, AcceleratesWithMotorTorqueAndStopsWithBrakes) {
  frames(100);
  drive(500.f, 0.f);
  frames(150);  // three seconds
  // 2 × 500 N·m at 0.35 m: 2,860 N on 1,200 kg, less rolling resistance and the wheels' own spin-up.
  const float v = forwardSpeed();
  EXPECT_GT(v, 5.5f);
  EXPECT_LT(v, 7.2f);
  EXPECT_GT(car->transform().position().z, 7.f);
  EXPECT_NEAR(car->transform().position().x, 0.f, 0.05f);
  for (int i = 2; i < 4; ++i) {
    EXPECT_NEAR(wheels[i]->rpm(), v / kRadius * 60.f / (2.f * 3.14159265f), 5.f);
    WheelHit hit;
    ASSERT_TRUE(wheels[i]->getGroundHit(hit));
    EXPECT_GT(hit.forwardSlip, 0.f);  // driving, gripping
    EXPECT_LT(hit.forwardSlip, wheels[i]->forwardFriction.extremumSlip);
    EXPECT_NEAR(hit.sidewaysSlip, 0.f, 0.01f);
  }

  drive(0.f, 800.f);
  int stepsToStop = 0;
  while (forwardSpeed() > 0.05f && stepsToStop < 500) {
    frames(1);
    ++stepsToStop;
  }
  // 4 × 800 / 0.35 = 9,140 N: about 7.6 m/s², so under a second from 6–7 m/s.
  EXPECT_LT(stepsToStop, 60);
  const Vector3 stopped = car->transform().position();
  frames(100);
  EXPECT_LT(Vector3::distance(car->transform().position(), stopped), 0.02f);
  EXPECT_LT(body->velocity().magnitude(), 0.02f);
}

TEST_F(WheelTest, SteersTowardsTheSteerAngleAndLockedWheelsSlide) {
  frames(100);
  drive(400.f, 0.f);
  frames(100);
  wheels[0]->steerAngle = wheels[1]->steerAngle = 15.f;
  frames(100);
  // Positive steer turns right: heading swings from +z towards +x.
  EXPECT_GT(car->transform().forward().x, 0.3f);
  EXPECT_GT(car->transform().position().x, 1.f);

  // Locking the rear wheels at speed: they slide (slip past the curve's peak) and the car slows.
  wheels[0]->steerAngle = wheels[1]->steerAngle = 0.f;
  drive(0.f, 0.f);
  wheels[2]->brakeTorque = wheels[3]->brakeTorque = 5000.f;
  frames(5);
  WheelHit hit;
  ASSERT_TRUE(wheels[2]->getGroundHit(hit));
  EXPECT_LT(hit.forwardSlip, -wheels[2]->forwardFriction.extremumSlip);
  EXPECT_NEAR(wheels[2]->rpm(), 0.f, 1.f);
}

TEST_F(WheelTest, WheelsSpinFreelyInTheAir) {
  car->transform().setPosition({0.f, 50.f, 0.f});
  wheels[2]->motorTorque = 50.f;
  frames(10);
  EXPECT_FALSE(wheels[2]->isGrounded());
  WheelHit hit;
  EXPECT_FALSE(wheels[2]->getGroundHit(hit));
  // 50 N·m for 0.2 s on 0.5 × 20 kg × 0.35² m²: about 8.2 rad/s, a little less for bearing damping.
  const float inertia = 0.5f * 20.f * kRadius * kRadius;
  EXPECT_NEAR(wheels[2]->angularVelocity(), 50.f * 0.2f / inertia, 0.2f);
  EXPECT_LT(wheels[2]->angularVelocity(), 50.f * 0.2f / inertia);
  EXPECT_EQ(wheels[0]->rpm(), 0.f);
  EXPECT_EQ(wheels[0]->attachedRigidbody(), body);
}

}  // namespace
}  // namespace qz::testing
