#pragma once
// The map camera: hangs `height` metres above its target looking straight down, north-up or
// turned with the target's heading, and shows `size` metres from the centre to the top edge
// (an orthographic camera; a Camera on the same object is kept in step for the renderer).
// Map points run from (0, 0) at the view's bottom-left to (1, 1) at its top-right.
#include "platform/engine/component.h"
#include "platform/engine/ref.h"
#include "platform/math/vector2.h"
#include "platform/math/vector3.h"

namespace qz {

class Camera;
class GameObject;

class MinimapCamera : public Component {
 public:
  Ref<GameObject> target;
  float height = 100.f;
  float size = 60.f;  // half the view's height (m)
  float minSize = 20.f;
  float maxSize = 400.f;
  float zoomStep = 1.25f;  // factor per zoomIn / zoomOut
  bool rotateWithTarget = true;

  // Clamped to minSize..maxSize.
  void setSize(float metres);
  void zoomIn() { setSize(size / zoomStep); }
  void zoomOut() { setSize(size * zoomStep); }

  // Degrees the map is turned: the target's heading when rotating with it, else 0 (north up).
  float mapRotation() const;
  // Width over height of the view: the Camera's when there is one, else square.
  float aspect() const;
  Vector2 worldToMap(const Vector3& world) const;
  // The ground point (at the target's height, or the camera's minus `height`) under a map point.
  Vector3 mapToWorld(const Vector2& map) const;
  bool isOnMap(const Vector3& world) const;

  // Moves to the target now (also done after every frame's updates).
  void follow();

  void onEnable() override { follow(); }
  void lateUpdate() override { follow(); }

 private:
  Camera* camera() const;
};

}  // namespace qz
