#pragma once
// The on-foot camera: it orbits a point above its target at a fixed distance, turned by the
// axes "Mouse X" (around) and "Mouse Y" (up and down) or by orbit() from code, and comes in
// closer when something solid stands between that point and where it wants to be, so the
// character stays in view. It starts behind the target each time it becomes active.
#include "platform/engine/component.h"
#include "platform/engine/ref.h"
#include "platform/math/vector3.h"
#include "platform/physics/layer_mask.h"

namespace qz {

class OnFootCamera : public Component {
 public:
  // ---- scene-configured ----
  Ref<GameObject> target;
  float distance = 4.f;        // from the pivot (m)
  float minDistance = 0.5f;    // never closer, even against a wall
  float pivotHeight = 1.6f;    // the pivot above the target's origin (m)
  float orbitSpeed = 120.f;    // degrees per second at full axis
  float minPitch = -20.f;      // looking up from below (degrees)
  float maxPitch = 60.f;       // looking down from above
  float startPitch = 15.f;
  bool invertY = false;
  bool useInput = true;
  float collisionRadius = 0.2f;
  LayerMask collisionMask = ~(1 << kIgnoreRaycastLayer);

  void onEnable() override;
  void lateUpdate() override;

  // Turns the view by these angles (degrees; pitch is held within its limits).
  void orbit(float yawDegrees, float pitchDegrees);
  // Back behind the target at the starting pitch, placed at once.
  void snapBehindTarget();
  float yaw() const { return yaw_; }
  float pitch() const { return pitch_; }
  Vector3 pivot() const;

 private:
  void place();

  float yaw_ = 0.f;
  float pitch_ = 15.f;
};

}  // namespace qz
