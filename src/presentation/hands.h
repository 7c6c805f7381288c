#pragma once
// The driver's hands on the steering wheel. The car's steering becomes a wheel angle; two IK
// targets follow it, and on large turns a hand lets go (the animator's "rightOpen" / "leftOpen"
// open the fingers), travels by a point fixed beside the wheel to a grip further along the rim
// and closes again. The animator's IK pass then pulls the hands to the targets and the elbows
// towards their hints. The body is drawn only in the first-person view.
//
// The rig hangs off the car's steering wheel W and its parent P: grips 1, 3, 5 under
// W/"IK" (they turn with the wheel), points 2 and 4 under P/"Hands" and the elbow hints under
// P/"Elbow IK" (fixed in the car).
#include "platform/engine/component.h"
#include "platform/engine/ref.h"
#include "platform/math/quaternion.h"
#include "platform/math/vector3.h"
#include "platform/reflect/reflect.h"

namespace qz {

class Animator;
class Car;
class ChaseCamera;
class SkinnedMeshRenderer;
class Transform;

class hands : public Component {
 public:
  Ref<Car> carController;
  Ref<Animator> anim;
  Ref<SkinnedMeshRenderer> skinnedRenderer;
  Ref<ChaseCamera> carCamera;
  float ikWeightLeft1 = 1.f;
  float ikWeightRight1 = 1.f;
  Ref<GameObject> leftIkTarget, leftIkTarget2, leftIkTarget3, leftIkTarget4, leftIkTarget5;
  Ref<GameObject> rightIkTarget, rightIkTarget2, rightIkTarget3, rightIkTarget4, rightIkTarget5;
  Ref<GameObject> hintLeft, hintRight;
  float steerangle = 0.f;
  float rightHandAngle = 0.f;
  float leftHandAngle = 0.f;
  Quaternion rightHandDefaulRot{};
  Vector3 rightHandDefaultPos{};
  Quaternion leftHandDefaulRot{};
  Vector3 leftHandDefaultPos{};
  Quaternion rightHandDefaulRot3{};
  Vector3 rightHandDefaultPos3{};
  Quaternion leftHandDefaulRot3{};
  Vector3 leftHandDefaultPos3{};
  Quaternion rightHandDefaulRot5{};
  Vector3 rightHandDefaultPos5{};
  Quaternion leftHandDefaulRot5{};
  Vector3 leftHandDefaultPos5{};
  float multiplier = 1.f;

  void awake() override;
  void start() override;
  void update() override;
  void onAnimatorIK(int layer) override;

  static void describe(TypeBuilder<hands>& t);

 private:
  void showBody();
  void rightHand();
  void leftHand();
  void setOpen(const char* flag, bool open);

  bool idle_ = false;  // no car or no rig: nothing moves
};

}  // namespace qz
