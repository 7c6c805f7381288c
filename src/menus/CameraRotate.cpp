/*
 * Places a camera around a target by distance alone: setup captures the viewing rotation on enable
 * and on start, and lateUpdate then moves only the position. Changing the desired distance zooms,
 * with the eased distance following it frame by frame.
 */
#include "menus/CameraRotate.h"

#include "platform/math/mathf.h"

namespace qz {

QZ_DESCRIBE(CameraRotate) { CameraRotate::describe(t); }

void CameraRotate::describe(TypeBuilder<CameraRotate>& t) {
  t.field("targetObject", &CameraRotate::targetObject);
  t.field("targetOffset", &CameraRotate::targetOffset);
  t.field("averageDistance", &CameraRotate::averageDistance);
  t.field("maxDistance", &CameraRotate::maxDistance);
  t.field("minDistance", &CameraRotate::minDistance);
  t.field("zoomDampening", &CameraRotate::zoomDampening);
}

// Both: the view is taken afresh each time the camera is switched to.
void CameraRotate::onEnable() { setup(); }
void CameraRotate::start() { setup(); }

void CameraRotate::setup() {
  Transform& self = transform();
  if (!targetObject) {
    GameObject* target = world().createObject(kTargetName);
    // Set at the viewing distance straight ahead, the new target leaves the camera where it stands
    // when the offset is zero.
    target->transform().setPosition(self.position() + self.forward() * averageDistance);
    targetObject = target;
  }
  currentDistance = desiredDistance = averageDistance;
  rotation = self.rotation();
  position = orbitPosition();
}

Vector3 CameraRotate::orbitPosition() const {
  return targetObject->transform().position() - (rotation * Vector3::forward() * currentDistance + targetOffset);
}

void CameraRotate::lateUpdate() {
  if (!targetObject) return;
  desiredDistance = Mathf::clamp(desiredDistance, minDistance, maxDistance);
  // With zoomDampening 5 each call closes 0.02 * 5 = 0.1 of the gap: from 5 toward 10 it goes to
  // 5.5, then 5.95.
  currentDistance += (desiredDistance - currentDistance) * Mathf::clamp01(0.02f * zoomDampening);
  position = orbitPosition();
  transform().setPosition(position);
}

}  // namespace qz
