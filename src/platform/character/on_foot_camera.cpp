/*
 * Keeps a yaw and a pitch and turns them into a camera pose in each lateUpdate. Input goes through
 * orbit, which bounds both angles; place then sweeps a sphere backwards from the pivot to choose
 * the distance. Enabling resets the angles through snapBehindTarget, which also places the camera
 * at once.
 */
#include "platform/character/on_foot_camera.h"

#include "platform/engine/game_object.h"
#include "platform/engine/world.h"
#include "platform/math/mathf.h"
#include "platform/math/quaternion.h"
#include "platform/physics/physics_world.h"
#include "platform/reflect/reflect.h"
#include "platform/services/input.h"

namespace qz {

QZ_DESCRIBE(OnFootCamera) {
  t.field("target", &OnFootCamera::target);
  t.field("distance", &OnFootCamera::distance);
  t.field("minDistance", &OnFootCamera::minDistance);
  t.field("pivotHeight", &OnFootCamera::pivotHeight);
  t.field("orbitSpeed", &OnFootCamera::orbitSpeed);
  t.field("minPitch", &OnFootCamera::minPitch);
  t.field("maxPitch", &OnFootCamera::maxPitch);
  t.field("startPitch", &OnFootCamera::startPitch);
  t.field("invertY", &OnFootCamera::invertY);
  t.field("useInput", &OnFootCamera::useInput);
  t.field("collisionRadius", &OnFootCamera::collisionRadius);
  t.field("collisionMask", &OnFootCamera::collisionMask);
  t.method("snapBehindTarget", &OnFootCamera::snapBehindTarget);
}

void OnFootCamera::onEnable() { snapBehindTarget(); }

void OnFootCamera::snapBehindTarget() {
  // Without a target the yaw stays as it was and only the pitch is reset.
  if (GameObject* t = target.get()) yaw_ = t->transform().eulerAngles().y;
  pitch_ = Mathf::clamp(startPitch, minPitch, maxPitch);
  place();
}

void OnFootCamera::orbit(float yawDegrees, float pitchDegrees) {
  // Yaw wraps where pitch stops at its limits: 350 plus 20 gives 10.
  yaw_ = Mathf::repeat(yaw_ + yawDegrees, 360.f);
  pitch_ = Mathf::clamp(pitch_ + pitchDegrees, minPitch, maxPitch);
}

Vector3 OnFootCamera::pivot() const {
  GameObject* t = target.get();
  return t ? t->transform().position() + Vector3::up() * pivotHeight : transform().position();
}

void OnFootCamera::lateUpdate() {
  if (useInput) {
    const float dt = world().deltaTime();
    // Larger pitch looks down more steeply, so a positive axis value lowers it unless invertY is
    // set.
    const float up = Input::getAxis("Mouse Y") * (invertY ? 1.f : -1.f);
    orbit(Input::getAxis("Mouse X") * orbitSpeed * dt, up * orbitSpeed * dt);
  }
  place();
}

void OnFootCamera::place() {
  if (!target) return;
  const Quaternion view = Quaternion::euler(pitch_, yaw_, 0.f);
  const Vector3 from = pivot();
  const Vector3 back = view * Vector3::back();
  float d = distance;
  // Come in front of walls and roofs rather than look through them.
  if (PhysicsWorld* physics = PhysicsWorld::of(world())) {
    RaycastHit hit;
    if (physics->sphereCast(from, collisionRadius, back, distance, &hit, collisionMask, QueryTriggerInteraction::Ignore))
      d = hit.distance;
  }
  // A hit at 0.2 with the default settings is raised to 0.5. The inner min keeps a distance set
  // below minDistance from being pushed outwards.
  d = Mathf::max(d, Mathf::min(minDistance, distance));
  transform().setPositionAndRotation(from + back * d, view);
}

}  // namespace qz
