/*
 * Refills one path object every frame and passes its corners to the line renderer that start looks
 * up. Without a target or a line the drawn route stays as it was, but the object's height is still
 * pinned.
 */
#include "presentation/MapLine.h"

#include "platform/engine/game_object.h"
#include "platform/render_data/renderer.h"

namespace qz {

QZ_DESCRIBE(MapLine) { MapLine::describe(t); }

void MapLine::describe(TypeBuilder<MapLine>& t) {
  t.field("target", &MapLine::target);
  t.field("position", &MapLine::position);
}

void MapLine::awake() { instance = this; }

void MapLine::start() {
  line = getComponent<LineRenderer>();
  path = NavMeshPath{};
}

void MapLine::update() {
  if (target && line) {
    NavMesh::calculatePath(transform().position(), target->transform().position(), NavMesh::AllAreas, path);
    line->setPositions(path.corners);
  }
  const Vector3 p = transform().position();
  transform().setPosition({p.x, position.y, p.z});
}

}  // namespace qz
