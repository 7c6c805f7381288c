#include "platform/render_data/ground_strip.h"

#include "platform/render_data/mesh.h"

namespace qz {

std::shared_ptr<Mesh> groundStripPiece(const StripEdge& from, const StripEdge& to) {
  auto mesh = std::make_shared<Mesh>("Mark");
  mesh->setVertices({from.right, from.left, to.left, to.right});
  mesh->setTriangles({0, 1, 2, 2, 3, 0});
  mesh->recalculateNormals();
  mesh->setUV({{1, 0}, {0, 0}, {0, 1}, {1, 1}});
  return mesh;
}

}  // namespace qz
