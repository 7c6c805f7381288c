/*
 * Appends four vertices, normals and texture coordinates per piece, keeping the three arrays in
 * step.
 */
#include "platform/render_data/ground_strip.h"

namespace qz {

void appendGroundStripPiece(const StripEdge& from, const StripEdge& to, std::vector<Vector3>& vertices,
                            std::vector<Vector3>& normals, std::vector<Vector2>& uv) {
  const Vector3 v[4] = {from.right, from.left, to.left, to.right};
  const Vector3 first = Vector3::cross(v[1] - v[0], v[2] - v[0]);   // (0, 1, 2)
  const Vector3 second = Vector3::cross(v[3] - v[2], v[0] - v[2]);  // (2, 3, 0)
  vertices.insert(vertices.end(), v, v + 4);
  // Corners 0 and 2 lie on the diagonal both triangles share; summing the unnormalized cross
  // products weights each triangle by its area.
  normals.push_back((first + second).normalized());
  normals.push_back(first.normalized());
  normals.push_back((first + second).normalized());
  normals.push_back(second.normalized());
  uv.insert(uv.end(), {{1, 0}, {0, 0}, {0, 1}, {1, 1}});
}

}  // namespace qz
