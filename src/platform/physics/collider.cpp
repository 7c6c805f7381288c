/*
 * Connects colliders to the physics world and turns their shapes into world-space boxes and
 * triangles. Enabling finds the object's physics world and registers there; disabling and
 * destruction take the collider out again, while its slot tells which body and Bullet object it
 * currently lives in. Geometry follows one path: a shape gives points in the object's local frame,
 * LocalToWorld places them, and the results go to the caller. The transform is read at the time of
 * each call, so boxes and triangles follow a moved object without waiting for a step.
 */
#include "platform/physics/collider.h"

#include <cmath>

#include "platform/engine/game_object.h"
#include "platform/engine/world.h"
#include "platform/math/mathf.h"
#include "platform/physics/physics_internal.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody.h"
#include "platform/reflect/reflect.h"
#include "platform/services/log.h"

namespace qz {

using physics_detail::Pose;

namespace {

// Local frame of a collider's object -> world, as points.
struct LocalToWorld {
  Pose pose;
  // Scale comes first, along the local axes, then rotation, then position. With scale 2, no
  // rotation and position (5, 0, 0), local (1, 0, 0) becomes (7, 0, 0).
  Vector3 operator()(Vector3 local) const {
    return pose.position + pose.rotation * Vector3::scale(pose.scale, local);
  }
};

void appendBox(const LocalToWorld& f, Vector3 c, Vector3 half, std::vector<Vector3>& v, std::vector<int>& idx) {
  const int base = static_cast<int>(v.size());
  // The bits of i choose the signs: bit 0 for x, bit 1 for y, bit 2 for z, so corner 5 is (+x, -y,
  // +z). The face table depends on this numbering.
  for (int i = 0; i < 8; ++i)
    v.push_back(f(c + Vector3{(i & 1) ? half.x : -half.x, (i & 2) ? half.y : -half.y, (i & 4) ? half.z : -half.z}));
  // Two triangles per face, wound outwards.
  static constexpr int kFaces[6][4] = {{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4}, {2, 6, 7, 3}, {0, 4, 6, 2}, {1, 3, 7, 5}};
  for (const auto& q : kFaces) {
    // Splits the quad along its first diagonal: {0, 2, 3, 1} gives 0-2-3 and 0-3-1. `base` skips
    // the vertices that were already in `v`.
    for (int k : {q[0], q[1], q[2], q[0], q[2], q[3]}) idx.push_back(base + k);
  }
}

// A capsule (half = 0 gives a sphere) along local `axis`, tessellated as rings of 8.
void appendCapsule(const LocalToWorld& f, Vector3 c, int axis, float radius, float half, std::vector<Vector3>& v,
                   std::vector<int>& idx) {
  constexpr int kSeg = 8, kRings = 5;  // rings per hemisphere including the equator
  auto axisPoint = [&](float along, float r, float angle) {
    Vector3 p{};
    // The two axes across the capsule, in cyclic order: for axis 1 (y), u is 2 (z) and w is 0 (x).
    const int u = (axis + 1) % 3, w = (axis + 2) % 3;
    p[axis] = along;
    p[u] = r * std::cos(angle);
    p[w] = r * std::sin(angle);
    return c + p;
  };
  const int base = static_cast<int>(v.size());
  v.push_back(f(axisPoint(half + radius, 0.f, 0.f)));  // top pole
  std::vector<int> ringStart;
  // Rings run from the top pole to the bottom one, so neighbours in ringStart can be joined
  // directly. The equator comes twice, at +half and -half: the strip between the two is the
  // straight side, and has no length for a sphere.
  for (int hemi = 0; hemi < 2; ++hemi) {
    for (int r = 1; r <= kRings; ++r) {
      const int ring = hemi == 0 ? r : kRings + 1 - r;  // latitude index from the pole
      // Angle from the pole: ring 5 gives 90 degrees, so the equator has the full radius and no
      // offset along the axis.
      const float phi = Mathf::PI * 0.5f * float(ring) / float(kRings);
      const float along = (hemi == 0 ? half : -half) + (hemi == 0 ? 1.f : -1.f) * radius * std::cos(phi);
      ringStart.push_back(static_cast<int>(v.size()));
      for (int s = 0; s < kSeg; ++s)
        v.push_back(f(axisPoint(along, radius * std::sin(phi), 2.f * Mathf::PI * float(s) / float(kSeg))));
    }
  }
  const int bottom = static_cast<int>(v.size());
  v.push_back(f(axisPoint(-half - radius, 0.f, 0.f)));
  // A fan of triangles closes each pole; the modulo joins segment 7 back to segment 0.
  for (int s = 0; s < kSeg; ++s) {
    const int n = (s + 1) % kSeg;
    idx.insert(idx.end(), {base, ringStart.front() + n, ringStart.front() + s});
    idx.insert(idx.end(), {bottom, ringStart.back() + s, ringStart.back() + n});
  }
  // Ten rings make nine strips of 16 triangles; with the two fans of 8 that is 160 triangles on 82
  // vertices.
  for (size_t r = 0; r + 1 < ringStart.size(); ++r)
    for (int s = 0; s < kSeg; ++s) {
      const int n = (s + 1) % kSeg;
      const int a = ringStart[r] + s, b = ringStart[r] + n, c2 = ringStart[r + 1] + s, d = ringStart[r + 1] + n;
      idx.insert(idx.end(), {a, b, d, a, d, c2});
    }
}

}  // namespace

// ---------------------------------------------------------------- Collider

Collider::~Collider() {
  // onDestroy clears world_, so a collider that went through it is not removed a second time here.
  if (world_) world_->removeCollider(*this, true);
}

void Collider::onEnable() {
  // Looked up on every enable, so the collider registers with the world its object is in now.
  world_ = PhysicsWorld::of(world());
  if (world_) world_->addCollider(*this);
}

void Collider::onDisable() {
  // world_ is kept, so that a later destruction still reaches the world.
  if (world_) world_->removeCollider(*this, false);
}

void Collider::onDestroy() {
  if (world_) world_->removeCollider(*this, true);
  world_ = nullptr;
}

void Collider::shapeChanged() {
  // Does nothing before the first enable or after onDestroy, when world_ is null.
  if (world_) world_->colliderChanged(*this);
}

Rigidbody* Collider::attachedRigidbody() const {
  if (isWheel()) {
    // A wheel always belongs to the body above it, even one that is not simulated yet.
    for (Transform* t = &transform(); t; t = t->parent())
      if (auto* rb = t->gameObject().getComponent<Rigidbody>(); rb && rb->isActiveAndEnabled()) return rb;
    return nullptr;
  }
  // A live slot already records the body the world attached, and no body there means static.
  // Without one, the search goes up from the collider's own object to the first active Rigidbody.
  if (slot_ && slot_->live) return slot_->body ? slot_->body->rb : nullptr;
  for (Transform* t = &transform(); t; t = t->parent())
    if (auto* rb = t->gameObject().getComponent<Rigidbody>(); rb && rb->isActiveAndEnabled()) return rb;
  return nullptr;
}

int Collider::layer() const { return gameObject().layer(); }
const std::string& Collider::tag() const { return gameObject().tag(); }

Bounds Collider::bounds() const {
  const Bounds local = localBounds();
  const LocalToWorld f{physics_detail::worldPose(transform())};
  const Vector3 lo = local.min(), hi = local.max();
  // Starts at a real corner, as a default box could draw in the world origin. Enclosing the eight
  // turned corners can give more than the tightest fit: a sphere of radius 0.5 turned 45 degrees
  // about one axis gets a box about 1.41 wide on two axes.
  Bounds out(f(lo), Vector3{});
  for (int i = 1; i < 8; ++i)
    out.encapsulate(f({(i & 1) ? hi.x : lo.x, (i & 2) ? hi.y : lo.y, (i & 4) ? hi.z : lo.z}));
  return out;
}

btCollisionObject* Collider::bulletObject() const { return slot_ && slot_->live ? slot_->object : nullptr; }
int Collider::bulletChildIndex() const { return slot_ && slot_->live ? slot_->childIndex : -1; }

void Collider::describe(TypeBuilder<Collider>& t) {
  t.field("isTrigger", &Collider::isTrigger);
  t.field("center", &Collider::center);
}

// ---------------------------------------------------------------- shapes

void BoxCollider::appendTriangles(std::vector<Vector3>& v, std::vector<int>& idx) const {
  appendBox(LocalToWorld{physics_detail::worldPose(transform())}, center, size * 0.5f, v, idx);
}

Bounds SphereCollider::localBounds() const { return Bounds(center, Vector3::one() * (2.f * radius)); }

void SphereCollider::appendTriangles(std::vector<Vector3>& v, std::vector<int>& idx) const {
  // A sphere is a capsule with no straight part, its poles on y. Scale applies per axis, so uneven
  // scale gives an ellipsoid here.
  appendCapsule(LocalToWorld{physics_detail::worldPose(transform())}, center, 1, radius, 0.f, v, idx);
}

Bounds CapsuleCollider::localBounds() const {
  Vector3 size = Vector3::one() * (2.f * radius);
  // The length never drops below the two caps: radius 0.5 with height 0.6 still measures 1.
  size[static_cast<int>(direction)] = std::max(height, 2.f * radius);
  return Bounds(center, size);
}

void CapsuleCollider::appendTriangles(std::vector<Vector3>& v, std::vector<int>& idx) const {
  // Half the straight part, without the caps: height 2 and radius 0.5 give 0.5. A height under the
  // diameter gives 0, a sphere.
  const float half = std::max(0.f, height * 0.5f - radius);
  appendCapsule(LocalToWorld{physics_detail::worldPose(transform())}, center, static_cast<int>(direction), radius,
                half, v, idx);
}

void MeshCollider::setMesh(std::vector<Vector3> verts, std::vector<int> tris) {
  vertices = std::move(verts);
  triangles = std::move(tris);
  // Counted before the world is told, so whoever reads the mesh in response sees the new version.
  // Writing to `vertices` or `triangles` directly does neither.
  ++meshVersion_;
  shapeChanged();
}

void MeshCollider::meshData(std::vector<Vector3>& outV, std::vector<int>& outT) const {
  outV.clear();
  outT.clear();
  // Listed vertices win over the primitive. They are copied whole, even those no triangle uses, so
  // that indices stay valid.
  if (!vertices.empty()) {
    outV = vertices;
    // A trailing incomplete triangle is ignored: 7 indices give 2 triangles. Adding to i, rather
    // than subtracting from the size, keeps an empty list from wrapping around.
    for (size_t i = 0; i + 2 < triangles.size(); i += 3) {
      const int a = triangles[i], b = triangles[i + 1], c = triangles[i + 2];
      const int n = static_cast<int>(vertices.size());
      if (a < 0 || b < 0 || c < 0 || a >= n || b >= n || c >= n) continue;  // reported when built
      outT.insert(outT.end(), {a, b, c});
    }
    return;
  }
  switch (primitive) {
    case MeshPrimitive::None:
      return;
    case MeshPrimitive::Plane:
    case MeshPrimitive::Quad: {
      const bool plane = primitive == MeshPrimitive::Plane;
      const float h = plane ? 5.f : 0.5f;
      if (plane)
        outV = {{-h, 0, -h}, {h, 0, -h}, {h, 0, h}, {-h, 0, h}};
      else
        outV = {{-h, -h, 0}, {h, -h, 0}, {h, h, 0}, {-h, h, 0}};
      // Plane faces up, quad faces -z (towards a default camera).
      outT = plane ? std::vector<int>{0, 2, 1, 0, 3, 2} : std::vector<int>{0, 3, 2, 0, 2, 1};
      return;
    }
    case MeshPrimitive::Cube: {
      std::vector<Vector3> v;
      std::vector<int> t;
      // The result must stay in the local frame, so this relies on a default Pose leaving points
      // unchanged.
      appendBox(LocalToWorld{}, {}, Vector3::one() * 0.5f, v, t);
      outV = std::move(v);
      outT = std::move(t);
      return;
    }
  }
}

Bounds MeshCollider::localBounds() const {
  std::vector<Vector3> v;
  std::vector<int> t;
  meshData(v, t);
  if (v.empty()) return Bounds(center, {});
  Bounds b(v[0], {});
  for (const Vector3& p : v) b.encapsulate(p);
  return b;
}

void MeshCollider::appendTriangles(std::vector<Vector3>& v, std::vector<int>& idx) const {
  std::vector<Vector3> mv;
  std::vector<int> mt;
  meshData(mv, mt);
  const LocalToWorld f{physics_detail::worldPose(transform())};
  // Taken before anything is appended, since mesh indices count from 0 and must be shifted past
  // the caller's vertices.
  const int base = static_cast<int>(v.size());
  for (const Vector3& p : mv) v.push_back(f(p));
  for (int i : mt) idx.push_back(base + i);
}

QZ_DESCRIBE(Collider) { Collider::describe(t); }

QZ_DESCRIBE(BoxCollider) {
  t.base<Collider>();
  t.field("size", &BoxCollider::size);
}

QZ_DESCRIBE(SphereCollider) {
  t.base<Collider>();
  t.field("radius", &SphereCollider::radius);
}

QZ_DESCRIBE(CapsuleCollider) {
  t.base<Collider>();
  t.field("radius", &CapsuleCollider::radius);
  t.field("height", &CapsuleCollider::height);
  t.field("direction", &CapsuleCollider::direction);
}

// meshVersion_ is not a described field: it counts run-time setMesh calls.
QZ_DESCRIBE(MeshCollider) {
  t.base<Collider>();
  t.field("convex", &MeshCollider::convex);
  t.field("primitive", &MeshCollider::primitive);
  t.field("vertices", &MeshCollider::vertices);
  t.field("triangles", &MeshCollider::triangles);
}

}  // namespace qz
