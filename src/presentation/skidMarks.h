#pragma once
// On each wheel of the simple car: while the car is driven, a hard sideways slide or a slow
// rear wheel under throttle (a launch) lays a skid mark, one strip piece per frame that removes
// itself after 5 s. The wheel smoke runs above 5 m/s, and the suspension's bumps are measured.
#include <array>
#include <memory>

#include "platform/engine/component.h"
#include "platform/engine/ref.h"
#include "platform/math/vector3.h"
#include "platform/physics/wheel_collider.h"
#include "platform/reflect/reflect.h"
#include "platform/render_data/material.h"
#include "presentation/skid_trail.h"

namespace qz {

class car;
class ParticleSystem;
class Rigidbody;

class skidMarks : public Component {
 public:
  float bumpMinForce = 4000.f;
  float bumpMaxForse = 18000.f;
  float bumpMinVolume = 0.2f;
  float bumpMaxVolume = 0.6f;
  Ref<car> car1;
  float minToSlip = 150.f;
  bool rear = false;
  float skidAt = 5.5f;
  float markWidth = 0.2f;
  std::shared_ptr<Material> skidMaterial;
  Ref<GameObject> skidSmoke;
  float currentfrictionValue = 0.f;
  int skidding = 0;
  std::array<Vector3, 2> lastPos{};
  WheelHit hit{};
  float force = 0.f;
  float stress = 0.f;
  bool enableEmission = false;
  bool skid = false;
  bool bump = false;
  float bumpPitch = 0.f;
  float bumpVolume = 0.f;

  void start() override;
  void update() override;

  void BumpPlay(float SuspensionStress);
  void SkidMesh();

  static void describe(TypeBuilder<skidMarks>& t);

 private:
  WheelCollider* wheel_ = nullptr;
  Rigidbody* body_ = nullptr;
  ParticleSystem* em_ = nullptr;
  SkidTrail trail_;
  bool idle_ = false;  // no car or no wheel collider
};

}  // namespace qz
