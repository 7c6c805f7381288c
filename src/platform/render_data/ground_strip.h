#pragma once
// Pieces of a strip laid on the ground (tyre marks, trails): each a quad from the previous pair
// of edge points to the next, facing up for a strip laid forwards. The texture runs across the
// strip in u and along it in v, so a strip texture tiles once per piece. Pieces share no
// vertices, so many of them can sit in one mesh and any one can be dropped from it.
#include <vector>

#include "platform/math/vector2.h"
#include "platform/math/vector3.h"

namespace qz {

struct StripEdge {
  Vector3 left{};
  Vector3 right{};
};

// Appends one piece: vertices from.right, from.left, to.left, to.right (numbered from the
// arrays' size on), to be drawn as triangles (0, 1, 2) and (2, 3, 0) of them; smooth normals
// as Mesh::recalculateNormals gives them. A piece whose `from` equals its `to` has no area and
// only marks where a strip begins.
void appendGroundStripPiece(const StripEdge& from, const StripEdge& to, std::vector<Vector3>& vertices,
                            std::vector<Vector3>& normals, std::vector<Vector2>& uv);

}  // namespace qz
