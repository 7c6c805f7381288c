#pragma once
// An orbit camera: keeps its camera at a fixed angle from a target point, with the distance
// eased toward a clamped desired value. Without a target it makes one in front of itself.
#include "platform/engine/world.h"
#include "platform/math/quaternion.h"
#include "platform/math/vector3.h"
#include "platform/reflect/reflect.h"

namespace qz {

class CameraRotate : public Component {
 public:
  static constexpr const char* kTargetName = "Cam Target";

  Ref<GameObject> targetObject;  // the point looked at
  Vector3 targetOffset{0.f, 0.f, 0.f};
  float averageDistance = 5.f;  // starting and desired distance
  float maxDistance = 20.f;
  float minDistance = 0.6f;
  float zoomDampening = 5.f;

  void onEnable() override;
  void start() override;
  void lateUpdate() override;

  // The eased distance and the one it eases toward.
  float distance() const { return currentDistance; }
  float desired() const { return desiredDistance; }
  void setDesired(float d) { desiredDistance = d; }

  static void describe(TypeBuilder<CameraRotate>& t);

 private:
  void setup();
  Vector3 orbitPosition() const;

  float currentDistance = 0.f;
  float desiredDistance = 0.f;
  Quaternion rotation = Quaternion::identity();
  Vector3 position{0.f, 0.f, 0.f};
};

}  // namespace qz
