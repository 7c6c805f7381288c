/*
 * Orbits the main camera about the target. Input changes the requested angles x and y, tempX and
 * tempY follow them smoothly, and the camera's pose is built from the smoothed pair and the
 * distance.
 */
#include "presentation/cameraControl.h"

#include "platform/engine/game_object.h"
#include "platform/engine/world.h"
#include "platform/math/mathf.h"
#include "platform/render_data/camera.h"
#include "platform/services/input.h"
#include "presentation/car.h"

namespace qz {

QZ_DESCRIBE(cameraControl) { cameraControl::describe(t); }

void cameraControl::describe(TypeBuilder<cameraControl>& t) {
  t.field("car1", &cameraControl::car1);
  t.field("target", &cameraControl::target);
  t.field("xSpeed", &cameraControl::xSpeed);
  t.field("ySpeed", &cameraControl::ySpeed);
  t.field("zoomSpeed", &cameraControl::zoomSpeed);
  t.field("minValueY", &cameraControl::minValueY);
  t.field("maxValueY", &cameraControl::maxValueY);
  t.field("smoothTime", &cameraControl::smoothTime);
  // State, for dumps and scripts: the requested yaw and pitch and the distance.
  t.field("x", &cameraControl::x);
  t.field("y", &cameraControl::y);
  t.field("distance", &cameraControl::distance);
}

void cameraControl::start() {
  const Vector3 e = transform().eulerAngles();
  // x holds the yaw, which is the Euler y, and y holds the pitch, which is the Euler x.
  x = e.y;
  y = e.x;
}

void cameraControl::update() {
  const car* c = car1.get();
  if (!c || !c->controlled || !target) return;
  const float dt = world().deltaTime();
  x += Input::getAxis("Mouse X") * xSpeed;
  y -= Input::getAxis("Mouse Y") * ySpeed;
  // xSmooth and ySmooth carry the smoothing speed from frame to frame, so they must persist and
  // belong to one axis each.
  tempX = Mathf::smoothDamp(tempX, x, xSmooth, smoothTime, Mathf::Infinity, dt);
  tempY = Mathf::smoothDamp(tempY, y, ySmooth, smoothTime, Mathf::Infinity, dt);
  distance -= Input::getAxis("Mouse ScrollWheel") * zoomSpeed;
  // Wrapping comes before the clamp: -365 becomes -5, which is within the default limits, instead
  // of being cut to -20.
  if (y < -360.f) y += 360.f;
  if (y > 360.f) y -= 360.f;
  y = Mathf::clamp(y, minValueY, maxValueY);
  rotation = Quaternion::euler(tempY, tempX, 0.f);
  // Stepping back along the camera's own forward axis keeps the target in the centre of the view
  // at any angle.
  position = target->transform().position() + rotation * Vector3{0.f, 0.f, -distance};
  if (Camera* cam = Camera::main()) cam->transform().setPositionAndRotation(position, rotation);
}

}  // namespace qz
