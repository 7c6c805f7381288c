/*
 * Places the map camera above its target and converts between world positions and map points.
 * follow() sets the transform and copies the view settings to the Camera, if there is one. The
 * conversions use the transform left by the last follow() but read size directly, so a zoom
 * affects them at once and reaches the Camera on the next follow().
 */
#include "platform/minimap/minimap_camera.h"

#include <algorithm>

#include "platform/engine/game_object.h"
#include "platform/math/quaternion.h"
#include "platform/reflect/reflect.h"
#include "platform/render_data/camera.h"

namespace qz {

QZ_DESCRIBE(MinimapCamera) {
  t.field("target", &MinimapCamera::target);
  t.field("height", &MinimapCamera::height);
  t.field("size", &MinimapCamera::size);
  t.field("minSize", &MinimapCamera::minSize);
  t.field("maxSize", &MinimapCamera::maxSize);
  t.field("zoomStep", &MinimapCamera::zoomStep);
  t.field("rotateWithTarget", &MinimapCamera::rotateWithTarget);
  t.method("zoomIn", &MinimapCamera::zoomIn);
  t.method("zoomOut", &MinimapCamera::zoomOut);
  t.method("setSize", &MinimapCamera::setSize);
}

Camera* MinimapCamera::camera() const { return getComponent<Camera>(); }

// std::clamp needs its lower bound not to exceed the upper; if maxSize is below minSize, minSize
// wins.
void MinimapCamera::setSize(float metres) { size = std::clamp(metres, minSize, std::max(minSize, maxSize)); }

float MinimapCamera::mapRotation() const {
  GameObject* t = target.get();
  return rotateWithTarget && t ? t->transform().eulerAngles().y : 0.f;
}

float MinimapCamera::aspect() const {
  const Camera* c = camera();
  return c ? c->aspect() : 1.f;
}

void MinimapCamera::follow() {
  if (GameObject* t = target.get()) {
    transform().setPositionAndRotation(t->transform().position() + Vector3::up() * height,
                                       Quaternion::euler(90.f, mapRotation(), 0.f));
  } else {
    // Without a target the camera stays where it is and is only turned to look down.
    transform().setRotation(Quaternion::euler(90.f, transform().eulerAngles().y, 0.f));
  }
  if (Camera* c = camera()) {
    c->orthographic = true;
    c->orthographicSize = size;
    // Only ever raised: a height of 100 needs at least 200, which reaches 100 below the target.
    c->farClipPlane = std::max(c->farClipPlane, height * 2.f);
  }
}

Vector2 MinimapCamera::worldToMap(const Vector3& world) const {
  // Looking down, the view's right and up are the camera's own axes.
  const Vector3 local = transform().inverseTransformDirection(world - transform().position());
  const float w = size * aspect();
  // local.z, the depth, is ignored, so a point's altitude does not shift it. With size 60 and a
  // square view, 30 metres to the right gives 0.5 + 30 / 120 = 0.75.
  return {0.5f + local.x / (2.f * w), 0.5f + local.y / (2.f * size)};
}

Vector3 MinimapCamera::mapToWorld(const Vector2& map) const {
  const float w = size * aspect();
  const GameObject* t = target.get();
  const float ground = t ? t->transform().position().y : transform().position().y - height;
  // Reverses the scaling of worldToMap(); the height is then replaced by the ground level.
  Vector3 p = transform().position() +
              transform().transformDirection({(map.x - 0.5f) * 2.f * w, (map.y - 0.5f) * 2.f * size, 0.f});
  p.y = ground;
  return p;
}

bool MinimapCamera::isOnMap(const Vector3& world) const {
  const Vector2 m = worldToMap(world);
  return m.x >= 0.f && m.x <= 1.f && m.y >= 0.f && m.y <= 1.f;
}

}  // namespace qz
