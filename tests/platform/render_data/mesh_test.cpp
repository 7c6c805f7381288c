/*
 * Checks meshes from three sides: the geometry of the built-in primitives, the way data set at run
 * time is accepted or refused, and the JSON written and read back through FieldCodec. The
 * primitive test sends a table of builders through one set of geometric checks. The other tests
 * work on single meshes, either filled by hand or fetched by name. In the JSON test the output of
 * write is the input of read, so the two directions are checked against each other.
 */
#include "platform/render_data/mesh.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <functional>
#include <string>

#include "platform/services/log.h"
#include "support/process_guard.h"

namespace qz {
namespace {

struct PrimitiveCase {
  std::string name;
  std::function<std::shared_ptr<Mesh>()> build;
  // Full extents, not half: the sphere of radius 1.5 expects 3 on each axis. Flat shapes expect 0
  // on the axis where they have no thickness.
  Vector3 size;
};

// Every face must point away from the centre, agree with its vertices' normals, and the bounds
// must be the primitive's size: catches flipped winding, wrong normals and stale bounds.
TEST(MeshTest, PrimitivesFaceOutwardsWithMatchingNormalsAndBounds) {
  const PrimitiveCase cases[] = {
      {"cube", [] { return Mesh::cube(2.f); }, {2, 2, 2}},
      {"sphere", [] { return Mesh::sphere(1.5f, 16, 12); }, {3, 3, 3}},
      {"cylinder", [] { return Mesh::cylinder(0.5f, 3.f, 12); }, {1, 3, 1}},
      {"plane", [] { return Mesh::plane(4.f, 6.f, 3); }, {4, 0, 6}},
      {"quad", [] { return Mesh::quad(2.f, 1.f); }, {2, 1, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto m = c.build();
    std::string why;
    ASSERT_TRUE(m->isValid(&why)) << why;
    // This must stop the test on a mismatch, because the loop below uses vertex indices to read
    // the normals and a shorter array would be read out of bounds.
    ASSERT_EQ(m->normals().size(), m->vertices().size());
    ASSERT_EQ(m->uv().size(), m->vertices().size());
    EXPECT_TRUE(Vector3::approxEqual(m->bounds().size(), c.size, 1e-4f)) << toString(m->bounds().size());
    EXPECT_TRUE(Vector3::approxEqual(m->bounds().center, Vector3::zero(), 1e-4f));
    const auto& v = m->vertices();
    const auto& n = m->normals();
    const auto& t = m->triangles();
    ASSERT_GT(t.size(), 0u);
    for (size_t i = 0; i < t.size(); i += 3) {
      const Vector3 a = v[size_t(t[i])], b = v[size_t(t[i + 1])], cc = v[size_t(t[i + 2])];
      // The direction depends on the order of the corners, so swapping two of them turns the
      // vector round and the dot product below goes negative. Its length is twice the triangle's
      // area, so a value near zero means collapsed corners.
      const Vector3 face = Vector3::cross(b - a, cc - a);
      ASSERT_GT(face.magnitude(), 1e-8f) << "degenerate triangle " << i / 3;
      // The centroid can serve as the outward direction because the solids are centred on the
      // origin, as the bounds check above requires.
      const Vector3 centroid = (a + b + cc) / 3.f;
      // Flat shapes face their stated side; solids face away from their centre.
      const Vector3 outward = c.name == "plane" ? Vector3::up() : c.name == "quad" ? Vector3::back() : centroid;
      EXPECT_GT(Vector3::dot(face, outward), 0.f) << "triangle " << i / 3 << " faces inwards";
      for (int k = 0; k < 3; ++k)
        EXPECT_GT(Vector3::dot(face, n[size_t(t[i + size_t(k)])]), 0.f) << "normal disagrees, triangle " << i / 3;
    }
  }
}

TEST(MeshTest, RecalculatedNormalsOfRunTimeQuadPointUpAndVersionGrows) {
  // The skid-mark strip: two triangles over four corners laid on the ground.
  Mesh m;
  const uint64_t v0 = m.version();
  m.setVertices({{0.2f, 0, 0}, {-0.2f, 0, 0}, {-0.2f, 0, 1}, {0.2f, 0, 1}});
  // The order 0, 1, 2 gives edges (-0.4, 0, 0) and (-0.4, 0, 1), whose cross product is (0, 0.4,
  // 0), so the triangle faces up. Reversing it would make the recalculated normals point down.
  ASSERT_TRUE(m.setTriangles({0, 1, 2, 2, 3, 0}));
  m.setUV({{1, 0}, {0, 0}, {0, 1}, {1, 1}});
  m.recalculateNormals();
  for (const Vector3& n : m.normals()) EXPECT_TRUE(Vector3::approxEqual(n, Vector3::up(), 1e-5f)) << toString(n);
  EXPECT_GT(m.version(), v0);
  // Bounds are not requested separately above, so they have to follow from the calls already made:
  // x runs from -0.2 to 0.2 and z from 0 to 1.
  EXPECT_TRUE(Vector3::approxEqual(m.bounds().size(), {0.4f, 0, 1}, 1e-5f));
}

TEST(MeshTest, BadTrianglesAreRefusedAndTheOldOnesKept) {
  test::ProcessGuard guard;
  Mesh m("Strip");
  m.setVertices({{0, 0, 0}, {0, 0, 1}, {1, 0, 0}});
  ASSERT_TRUE(m.setTriangles({0, 1, 2}));
  LogCapture log;
  // With three vertices the highest valid index is 2. The next call fails for another reason: two
  // indices do not make a whole triangle.
  EXPECT_FALSE(m.setTriangles({0, 1, 3}));
  EXPECT_FALSE(m.setTriangles({0, 1}));
  EXPECT_EQ(m.triangles(), (std::vector<int>{0, 1, 2}));
  // One message for each refusal, carrying the mesh's name.
  EXPECT_EQ(log.count("mesh 'Strip'"), 2);
}

TEST(MeshTest, SharedMeshesAreWrittenByNameAndRunTimeMeshesInline) {
  FieldWriter w;
  nlohmann::json out;
  std::shared_ptr<Mesh> cube = Meshes::find("Cube");
  ASSERT_TRUE(cube);
  // A second lookup must give the same object, not an equal one.
  EXPECT_EQ(Meshes::find("Cube"), cube);
  FieldCodec<std::shared_ptr<Mesh>>::write(cube, out, w);
  EXPECT_EQ(out, "Cube");

  auto strip = Mesh::quad(1.f, 2.f);
  // The value still holds the string "Cube" here, so the write has to replace it with an object.
  FieldCodec<std::shared_ptr<Mesh>>::write(strip, out, w);
  ASSERT_TRUE(out.is_object());
  FieldReader r("copy");
  std::shared_ptr<Mesh> back;
  ASSERT_TRUE(FieldCodec<std::shared_ptr<Mesh>>::read(back, out, r)) << r.error();
  EXPECT_NE(back, strip);
  EXPECT_EQ(back->vertices(), strip->vertices());
  EXPECT_EQ(back->triangles(), strip->triangles());
  EXPECT_EQ(back->uv(), strip->uv());

  // One vertex means only index 0 exists, so the 5 must be refused.
  nlohmann::json bad = {{"vertices", {{0, 0, 0}}}, {"triangles", {0, 0, 5}}};
  EXPECT_FALSE(FieldCodec<std::shared_ptr<Mesh>>::read(back, bad, r));
  EXPECT_NE(r.error().find("names no vertex"), std::string::npos) << r.error();
}

}  // namespace
}  // namespace qz
