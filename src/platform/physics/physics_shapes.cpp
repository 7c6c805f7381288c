// The Bullet shapes of colliders: the settings a shape is built from, its volume, and the shape.
#include <algorithm>
#include <cmath>

#include "platform/math/mathf.h"
#include "platform/physics/bounds.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics_internal.h"
#include "platform/services/log.h"

namespace qz::physics_detail {

namespace {

// Mirrored objects have negative scales, but boxes, spheres and capsules need positive sizes. Mesh
// shapes get the signed scale instead, so their vertices are mirrored.
Vector3 absScale(Vector3 s) { return {std::fabs(s.x), std::fabs(s.y), std::fabs(s.z)}; }

// A convex hull for convex meshes, triggers and dynamic bodies; a triangle mesh otherwise.
void buildMeshShape(ColliderSlot& slot, const MeshCollider& mc, const Vector3& worldScale) {
  std::vector<Vector3> verts;
  std::vector<int> tris;
  mc.meshData(verts, tris);
  if (mc.triangles.size() % 3 != 0 || (!mc.vertices.empty() && tris.size() != mc.triangles.size()))
    Log::error("physics: mesh collider on '{}' has triangle indices that are not whole triangles of its "
               "vertices; the bad ones are left out",
               mc.transform().path());
  // The choice of shape depends on the body, so slot.body must be set before the shape is built.
  const bool dynamicBody = slot.body && !slot.body->rb->isKinematic();
  if (verts.empty() || tris.empty()) {
    // Nothing to collide with; an empty compound keeps the slot uniform.
    slot.shape = std::make_unique<btCompoundShape>(false, 0);
    return;
  }
  if (mc.convex || dynamicBody || mc.isTrigger) {
    if (!mc.convex && dynamicBody)
      Log::warning("physics: concave mesh collider on '{}' belongs to a dynamic body; its convex hull is used",
                   mc.transform().path());
    auto hull = std::make_unique<btConvexHullShape>();
    // The scale is baked into the points. Passing false puts off the bounds update, which then
    // runs once after the last point instead of once per point.
    for (const Vector3& v : verts) hull->addPoint(toBt(Vector3::scale(v, worldScale)), false);
    hull->recalcLocalAabb();
    hull->setMargin(0.01f);
    slot.shape = std::move(hull);
    return;
  }
  // Bullet's triangle array keeps raw pointers into these vectors, so MeshData must outlive the
  // shape and the vectors must not grow once the array exists. Moving the unique_ptr into the slot
  // leaves the addresses as they are.
  auto data = std::make_unique<MeshData>();
  data->vertices.reserve(verts.size() * 3);
  for (const Vector3& v : verts) {
    const Vector3 p = Vector3::scale(v, worldScale);
    data->vertices.insert(data->vertices.end(), {p.x, p.y, p.z});
  }
  data->indices = std::move(tris);
  // Counts are triangles and vertices, strides are bytes: 12 indices make 4 triangles, each three
  // ints after the last.
  data->array = std::make_unique<btTriangleIndexVertexArray>(
      static_cast<int>(data->indices.size() / 3), data->indices.data(), 3 * int(sizeof(int)),
      static_cast<int>(verts.size()), data->vertices.data(), 3 * int(sizeof(btScalar)));
  slot.shape = std::make_unique<btBvhTriangleMeshShape>(data->array.get(), true);
  slot.mesh = std::move(data);
}

}  // namespace

// Two equal keys mean the built shape can stay, so a new setting that affects a shape must be
// added here or its changes go unnoticed. Unused parts keep fixed values so that they compare
// equal.
ShapeKey shapeKeyOf(const Collider& c, const Vector3& scale) {
  ShapeKey k;
  k.kind = c.shape();
  k.center = c.center;
  k.scale = scale;
  k.trigger = c.isTrigger;
  switch (k.kind) {
    case ColliderShape::Box:
      k.a = static_cast<const BoxCollider&>(c).size;
      break;
    case ColliderShape::Sphere:
      k.a = {static_cast<const SphereCollider&>(c).radius, 0.f, 0.f};
      break;
    case ColliderShape::Capsule: {
      const auto& cc = static_cast<const CapsuleCollider&>(c);
      k.a = {cc.radius, cc.height, float(static_cast<int>(cc.direction))};
      break;
    }
    case ColliderShape::Mesh: {
      const auto& m = static_cast<const MeshCollider&>(c);
      // Mesh contents are not compared, only the two counts and a number made of version and
      // primitive: version 3 with primitive 2 gives 2003. An edit that keeps both counts shows
      // only through that number.
      k.a = {float(m.vertices.size()), float(m.triangles.size()), float(m.meshVersion()) + 1000.f * float(m.primitive)};
      k.convex = m.convex;
      break;
    }
    case ColliderShape::Wheel:
      break;
  }
  return k;
}

float shapeVolume(const Collider& c, const Vector3& scale) {
  const Vector3 s = absScale(scale);
  switch (c.shape()) {
    case ColliderShape::Box: {
      const Vector3 size = Vector3::scale(absScale(static_cast<const BoxCollider&>(c).size), s);
      return size.x * size.y * size.z;
    }
    case ColliderShape::Sphere: {
      // A sphere cannot be stretched, so the largest axis wins: radius 0.5 at scale (1, 3, 2)
      // becomes 1.5. buildShape follows the same rule.
      const float r = static_cast<const SphereCollider&>(c).radius * std::max({s.x, s.y, s.z});
      return 4.f / 3.f * Mathf::PI * r * r * r;
    }
    case ColliderShape::Capsule: {
      const auto& cc = static_cast<const CapsuleCollider&>(c);
      const int axis = static_cast<int>(cc.direction);
      const float r = cc.radius * std::max(s[(axis + 1) % 3], s[(axis + 2) % 3]);
      // The height includes both round caps. Height 2 with radius 0.5 leaves a cylinder of 1; a
      // height below twice the radius leaves 0, which is a plain sphere.
      const float len = std::max(0.f, cc.height * s[axis] - 2.f * r);
      return Mathf::PI * r * r * len + 4.f / 3.f * Mathf::PI * r * r * r;
    }
    // Estimated as the volume of the scaled bounding box rather than of the mesh itself. The floor
    // of 1e-6 keeps flat or empty meshes above zero.
    case ColliderShape::Mesh: {
      std::vector<Vector3> v;
      std::vector<int> t;
      static_cast<const MeshCollider&>(c).meshData(v, t);
      if (v.empty()) return 1e-6f;
      Bounds b(v[0], {});
      for (const Vector3& p : v) b.encapsulate(p);
      const Vector3 size = Vector3::scale(b.size(), s);
      return std::max(size.x * size.y * size.z, 1e-6f);
    }
    case ColliderShape::Wheel:
      return 0.f;
  }
  return 0.f;
}

// Replaces whatever the slot held. Bullet objects keep a plain pointer to their shape, so one that
// used the old shape must be given the new one.
void buildShape(ColliderSlot& slot, const Vector3& worldScale) {
  const Collider& c = *slot.collider;
  const Vector3 s = absScale(worldScale);
  // The shape goes before the mesh data because a triangle mesh shape points into it.
  slot.shape.reset();
  slot.inner.reset();
  slot.mesh.reset();
  switch (c.shape()) {
    case ColliderShape::Box: {
      const Vector3 half = Vector3::scale(absScale(static_cast<const BoxCollider&>(c).size), s) * 0.5f;
      auto box = std::make_unique<btBoxShape>(toBt(half));
      // The margin lives inside a box's faces; keep it thinner than thin boxes.
      const float m = std::min(0.04f, 0.25f * std::min({half.x, half.y, half.z}));
      // Half extents (1, 0.02, 1) give a margin of 0.005; a box with a zero extent gets the floor
      // of 0.001.
      box->setMargin(std::max(m, 0.001f));
      slot.shape = std::move(box);
      break;
    }
    case ColliderShape::Sphere: {
      const float r = static_cast<const SphereCollider&>(c).radius * std::max({s.x, s.y, s.z});
      slot.shape = std::make_unique<btSphereShape>(std::max(r, 0.001f));
      break;
    }
    case ColliderShape::Capsule: {
      const auto& cc = static_cast<const CapsuleCollider&>(c);
      const int axis = static_cast<int>(cc.direction);
      // The direction doubles as the axis index, so the other two axes are found modulo 3: axis 1
      // takes the larger scale of axes 2 and 0 for the radius.
      const float r = std::max(0.001f, cc.radius * std::max(s[(axis + 1) % 3], s[(axis + 2) % 3]));
      // Bullet's capsules take the length between the cap centres, so both radii are taken off the
      // full height.
      const float len = std::max(0.f, cc.height * s[axis] - 2.f * r);
      if (axis == 0)
        slot.shape = std::make_unique<btCapsuleShapeX>(r, len);
      else if (axis == 2)
        slot.shape = std::make_unique<btCapsuleShapeZ>(r, len);
      else
        slot.shape = std::make_unique<btCapsuleShape>(r, len);
      break;
    }
    case ColliderShape::Mesh:
      buildMeshShape(slot, static_cast<const MeshCollider&>(c), worldScale);
      break;
    // The slot's shape stays null for a wheel, and code that uses it must allow for that.
    case ColliderShape::Wheel:
      break;
  }
}

}  // namespace qz::physics_detail
