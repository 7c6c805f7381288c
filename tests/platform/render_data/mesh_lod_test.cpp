#include "platform/render_data/mesh_lod.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace qz {
namespace {

struct UvRange {
  Vector2 lo{1e9f, 1e9f}, hi{-1e9f, -1e9f};
  explicit UvRange(const Mesh& m) {
    for (Vector2 t : m.uv()) lo = {std::min(lo.x, t.x), std::min(lo.y, t.y)}, hi = {std::max(hi.x, t.x), std::max(hi.y, t.y)};
  }
};

// A fine sphere at a coarse grid: far fewer triangles, the same box within a cell, texture
// coordinates inside the original range and no triangle stretched across the texture's wrap
// seam, faces still turned outwards with their normals.
TEST(MeshLodTest, CoarseSphereKeepsItsBoundsTextureAndFacing) {
  const auto sphere = Mesh::sphere(1.f, 128, 96);
  int finer = sphere->triangleCount() / 2;
  for (int cells : {24, 12, 6}) {
    SCOPED_TRACE(cells);
    const auto coarse = clusterMeshes({sphere.get()}, cells);
    ASSERT_EQ(coarse.size(), 1u);
    ASSERT_TRUE(coarse[0]);
    const Mesh& m = *coarse[0];
    std::string why;
    ASSERT_TRUE(m.isValid(&why)) << why;
    ASSERT_EQ(m.normals().size(), m.vertices().size());
    ASSERT_EQ(m.uv().size(), m.vertices().size());
    // Under a quarter of the triangles at the finest grid, and each halving of the grid leaves
    // well under half; still a ball, not a handful of faces.
    EXPECT_LT(m.triangleCount(), finer / 2);
    EXPECT_GT(m.triangleCount(), cells * 8);
    finer = m.triangleCount();
    const float cell = 2.f / float(cells);
    EXPECT_TRUE(Vector3::approxEqual(m.bounds().center, sphere->bounds().center, cell)) << toString(m.bounds().center);
    const Vector3 grow = m.bounds().size() - sphere->bounds().size();
    for (int a = 0; a < 3; ++a) {
      EXPECT_LE(grow[a], 1e-4f);
      EXPECT_GE(grow[a], -2.f * cell) << "axis " << a;
    }
    const UvRange was(*sphere), now(m);
    EXPECT_GE(now.lo.x, was.lo.x - 1e-5f);
    EXPECT_GE(now.lo.y, was.lo.y - 1e-5f);
    EXPECT_LE(now.hi.x, was.hi.x + 1e-5f);
    EXPECT_LE(now.hi.y, was.hi.y + 1e-5f);
    EXPECT_GT(now.hi.x - now.lo.x, 0.8f);  // the texture is still spread over the ball
    const auto& v = m.vertices();
    const auto& t = m.triangles();
    int outward = 0;
    for (size_t i = 0; i < t.size(); i += 3) {
      const size_t a = size_t(t[i]), b = size_t(t[i + 1]), c = size_t(t[i + 2]);
      const float u0 = m.uv()[a].x, u1 = m.uv()[b].x, u2 = m.uv()[c].x;
      EXPECT_LT(std::max({u0, u1, u2}) - std::min({u0, u1, u2}), 0.5f) << "triangle " << i / 3 << " spans the seam";
      const Vector3 face = Vector3::cross(v[b] - v[a], v[c] - v[a]);
      const Vector3 centroid = (v[a] + v[b] + v[c]) / 3.f;
      if (Vector3::dot(face, centroid) > 0.f && Vector3::dot(face, m.normals()[a]) > 0.f) ++outward;
    }
    EXPECT_GE(outward, m.triangleCount() * 95 / 100);
  }
}

// Six faces, each with its own normals and texture square: at a grid as coarse as the cube
// every triangle stays and each corner keeps its face's normal and texture corner.
TEST(MeshLodTest, CubeKeepsSharpEdgesAndItsTextureCorners) {
  const auto cube = Mesh::cube(2.f);
  const auto coarse = clusterMeshes({cube.get()}, 2);
  ASSERT_TRUE(coarse[0]);
  const Mesh& m = *coarse[0];
  EXPECT_EQ(m.triangleCount(), cube->triangleCount());
  EXPECT_TRUE(Vector3::approxEqual(m.bounds().size(), cube->bounds().size(), 1e-5f));
  for (size_t i = 0; i < m.triangles().size(); ++i) {
    const size_t was = size_t(cube->triangles()[i]), now = size_t(m.triangles()[i]);
    EXPECT_TRUE(Vector3::approxEqual(m.normals()[now], cube->normals()[was], 1e-5f)) << "corner " << i;
    EXPECT_NEAR(m.uv()[now].x, cube->uv()[was].x, 1e-5f) << "corner " << i;
    EXPECT_NEAR(m.uv()[now].y, cube->uv()[was].y, 1e-5f) << "corner " << i;
  }
}

// Two halves of one plane as separate parts (a body and its window): the vertices along the
// edge they share end up at the same places in both, so no crack opens between them.
TEST(MeshLodTest, PartsMeetingAtAnEdgeStayJoined) {
  auto half = [](float x0) {
    auto m = Mesh::plane(2.f, 4.f, 16);
    std::vector<Vector3> v = m->vertices();
    for (Vector3& p : v) p.x += x0;
    m->setVertices(std::move(v));
    return m;
  };
  const auto left = half(-1.f), right = half(1.f);
  const auto coarse = clusterMeshes({left.get(), right.get()}, 5);
  ASSERT_TRUE(coarse[0] && coarse[1]);
  EXPECT_LT(coarse[0]->triangleCount(), left->triangleCount());
  auto edge = [](const Mesh& m) {
    std::vector<Vector3> p;
    for (int i : m.triangles())
      if (std::fabs(m.vertices()[size_t(i)].x) < 0.45f) p.push_back(m.vertices()[size_t(i)]);
    std::sort(p.begin(), p.end(), [](Vector3 a, Vector3 b) { return a.z < b.z; });
    p.erase(std::unique(p.begin(), p.end(), [](Vector3 a, Vector3 b) { return Vector3::approxEqual(a, b, 1e-5f); }), p.end());
    return p;
  };
  const std::vector<Vector3> a = edge(*coarse[0]), b = edge(*coarse[1]);
  ASSERT_FALSE(a.empty());
  ASSERT_EQ(a.size(), b.size());
  for (size_t i = 0; i < a.size(); ++i) EXPECT_TRUE(Vector3::approxEqual(a[i], b[i], 1e-5f)) << toString(a[i]) << toString(b[i]);
}

// What cannot be made coarser gives no mesh, and spoils no other part: nothing at all, a
// missing part, a part of one point, one smaller than a cell, broken indices.
TEST(MeshLodTest, DegenerateInputGivesNoMesh) {
  EXPECT_TRUE(clusterMeshes({}, 8).empty());
  const auto cube = Mesh::cube(1.f);
  Mesh empty;
  Mesh point;
  point.setVertices({{1, 1, 1}, {1, 1, 1}, {1, 1, 1}});
  ASSERT_TRUE(point.setTriangles({0, 1, 2}));
  const auto alone = clusterMeshes({&point}, 8);
  ASSERT_EQ(alone.size(), 1u);
  EXPECT_FALSE(alone[0]);
  Mesh tiny;  // beside the cube: smaller than one of its cells
  tiny.setVertices({{0, 0, 0}, {0.01f, 0, 0}, {0, 0.01f, 0}});
  ASSERT_TRUE(tiny.setTriangles({0, 1, 2}));
  Mesh broken;
  broken.setVertices({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}});
  ASSERT_TRUE(broken.setTriangles({0, 1, 2}));
  broken.setNormals({{0, 0, 1}});  // one normal for three vertices
  const auto mixed = clusterMeshes({&empty, nullptr, &tiny, &broken, cube.get()}, 2);
  ASSERT_EQ(mixed.size(), 5u);
  EXPECT_FALSE(mixed[0]);
  EXPECT_FALSE(mixed[1]);
  EXPECT_FALSE(mixed[2]);
  EXPECT_FALSE(mixed[3]);
  ASSERT_TRUE(mixed[4]);
  EXPECT_EQ(mixed[4]->triangleCount(), cube->triangleCount());
  // A grid of no cells is read as one: everything falls inside it.
  EXPECT_FALSE(clusterMeshes({cube.get()}, 0)[0]);
}

}  // namespace
}  // namespace qz
