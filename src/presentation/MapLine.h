#pragma once
// The route on the map: every frame a path over the navigation mesh from here to the target,
// drawn by the line on this object, which is held at the map's height.
#include "platform/engine/component.h"
#include "platform/engine/ref.h"
#include "platform/math/vector3.h"
#include "platform/nav/nav_mesh.h"
#include "platform/reflect/reflect.h"

namespace qz {

class LineRenderer;

class MapLine : public Component {
 public:
  static inline Ref<MapLine> instance;

  Ref<LineRenderer> line;
  Ref<GameObject> target;
  NavMeshPath path;
  Vector3 position{};  // its height (y) pins the object's height

  void awake() override;
  void start() override;
  void update() override;

  static void describe(TypeBuilder<MapLine>& t);
};

}  // namespace qz
