#pragma once
// One piece of a strip laid on the ground (tyre marks, trails): a quad from the previous pair of
// edge points to the next, facing up for a strip laid forwards. The texture runs across the
// strip in u and along it in v, so a strip texture tiles once per piece.
#include <memory>

#include "platform/math/vector3.h"

namespace qz {

class Mesh;

struct StripEdge {
  Vector3 left{};
  Vector3 right{};
};

// Vertices: 0 = from.right, 1 = from.left, 2 = to.left, 3 = to.right; triangles (0, 1, 2) and
// (2, 3, 0); normals recalculated. A piece whose `from` equals its `to` has no area and only
// marks where a strip begins.
std::shared_ptr<Mesh> groundStripPiece(const StripEdge& from, const StripEdge& to);

}  // namespace qz
