// Ray casts, sweeps and overlap tests, and the Physics:: shortcuts onto the current world.
#include <algorithm>
#include <cmath>

#include "platform/engine/game_object.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics.h"
#include "platform/physics/physics_internal.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/ray_box.h"
#include "platform/physics/rigidbody.h"
#include "platform/services/log.h"

namespace qz {

using namespace physics_detail;

namespace {

// Rays longer than this lose too much precision to be worth casting.
constexpr float kLongestRay = 100000.f;

// Filtering runs in two stages: objectOk sees a whole Bullet object before its shape is tested,
// and slotOk sees the one collider a result resolves to. The callers fill the first three fields
// by position, so their order must stay owner, mask, triggers.
struct QueryFilter {
  const PhysicsWorld* owner = nullptr;
  int mask = ~0;
  bool triggers = true;
  const BodySlot* ignoreBody = nullptr;
  int collidesWithLayer = -1;  // wheels: only what their layer collides with
  bool solidsOnly = false;     // wheels stand on nothing that is moved elsewhere

  // Layers are not looked at here: a compound body can hold colliders on different layers, so that
  // test waits for slotOk. An object without a user pointer has no collider to report and is
  // skipped.
  bool objectOk(const btCollisionObject* o) const {
    const auto* info = static_cast<const ObjectInfo*>(o->getUserPointer());
    if (!info) return false;
    if (info->trigger && !triggers) return false;
    if (solidsOnly && !info->responds) return false;
    if (ignoreBody && info->body == ignoreBody) return false;
    return true;
  }
  // The layer range is checked before the shift, so the shift count stays valid. With mask 5,
  // layer 2 gives (5 >> 2) & 1 = 1 and passes, while layer 1 gives 0 and is dropped.
  bool slotOk(const ColliderSlot* s) const {
    if (!s || !s->live || s->wheel || !s->collider) return false;
    if (s->collider->isTrigger && !triggers) return false;
    if (s->layer < 0 || s->layer >= kLayerCount || !((mask >> s->layer) & 1)) return false;
    if (collidesWithLayer >= 0 && !owner->layersCollide(collidesWithLayer, s->layer)) return false;
    return true;
  }
};

// Fractions along a ray or sweep run from 0 to 1, so the initial 2 loses to the first accepted
// result. A null slot means nothing was hit; point is filled by sweeps only, since rays derive it
// from the fraction.
struct Hit {
  ColliderSlot* slot = nullptr;
  float fraction = 2.f;
  btVector3 normal{0, 0, 0};
  btVector3 point{0, 0, 0};
  int triangle = -1;
};

// For a compound, Bullet puts the child's number where a triangle number would be, so the index
// says nothing about triangles there and -1 is returned.
int triangleOf(const ColliderSlot* s, const btCollisionObject* o, int index) {
  if (s->collider->shape() != ColliderShape::Mesh) return -1;
  return o->getCollisionShape()->isCompound() ? -1 : index;
}

// Collects either the closest hit or, with all set, the nearest hit of each collider. from and to
// must hold the same points as those given to rayTest, because the box test reads them from here.
struct RayCollector : btCollisionWorld::RayResultCallback {
  QueryFilter filter;
  bool all = false;
  Hit best;
  std::vector<Hit> hits;
  btVector3 from{0, 0, 0}, to{0, 0, 0};

  // This does more than filter: for an object whose shape is a box it computes and records the hit
  // itself, then returns false so that Bullet does not test the box a second time.
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    const auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    if (!filter.objectOk(o)) return false;
    // Only an object whose own shape is a box takes the exact path. A box that is a child of a
    // body's compound reports the compound's type and goes through Bullet.
    if (o->getCollisionShape()->getShapeType() != BOX_SHAPE_PROXYTYPE) return true;
    // Boxes are tested here, exactly; Bullet is told to skip them.
    const auto* box = static_cast<const btBoxShape*>(o->getCollisionShape());
    float f;
    btVector3 n;
    if (rayBox(o->getWorldTransform(), box->getHalfExtentsWithMargin(), from, to, f, n)) {
      // The null shape info becomes index -1 in addSingleResult, so the collider is found through
      // the object's own info.
      btCollisionWorld::LocalRayResult r(o, nullptr, n, f);
      // Bullet declares this callback const, yet the hit has to be stored, hence the cast. The
      // normal is handed over as a world space one.
      const_cast<RayCollector*>(this)->addSingleResult(r, true);
    }
    return false;
  }
  // The returned fraction tells Bullet how far along the ray results still matter, so a rejected
  // result must hand back the current value unchanged.
  btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
    const int index = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
    ColliderSlot* s = resolveSlot(r.m_collisionObject, index);
    // A ray that starts inside a shape does not hit it.
    if (!filter.slotOk(s) || r.m_hitFraction <= 0.f) return m_closestHitFraction;
    Hit h;
    h.slot = s;
    h.fraction = r.m_hitFraction;
    // A direction needs only the rotation part of the object's transform; its origin would distort
    // the normal.
    h.normal = normalInWorldSpace ? r.m_hitNormalLocal
                                  : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
    h.triangle = triangleOf(s, r.m_collisionObject, index);
    if (all) {
      // A mesh can report several triangles for one ray, and each collider keeps only its nearest.
      // Results at 0.6, 0.2 and 0.4 for the same collider leave 0.2.
      auto it = std::find_if(hits.begin(), hits.end(), [&](const Hit& x) { return x.slot == s; });
      if (it == hits.end())
        hits.push_back(h);
      else if (h.fraction < it->fraction)
        *it = h;
      // The limit is left alone here: shortening it would make Bullet drop colliders farther along
      // the ray.
      return m_closestHitFraction;
    }
    // The comparison is needed even though Bullet prunes by the limit below, because boxes are
    // tested against the full ray and can report a hit behind the best one. On a tie the first
    // result stays.
    if (h.fraction < best.fraction) {
      best = h;
      m_closestHitFraction = h.fraction;
      m_collisionObject = r.m_collisionObject;
    }
    return m_closestHitFraction;
  }
};

// Keeps the closest hit of a swept shape. Boxes get no special path here; Bullet tests every shape
// that objectOk lets through.
struct SweepCollector : btCollisionWorld::ConvexResultCallback {
  QueryFilter filter;
  Hit best;

  bool needsCollision(btBroadphaseProxy* proxy) const override {
    return filter.objectOk(static_cast<const btCollisionObject*>(proxy->m_clientObject));
  }
  btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorldSpace) override {
    const int index = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
    ColliderSlot* s = resolveSlot(r.m_hitCollisionObject, index);
    // Shapes the sphere already overlaps at its start are not hit.
    if (!filter.slotOk(s) || r.m_hitFraction <= 0.f) return m_closestHitFraction;
    if (r.m_hitFraction < best.fraction) {
      best.slot = s;
      best.fraction = r.m_hitFraction;
      best.normal = normalInWorldSpace ? r.m_hitNormalLocal
                                       : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
      best.point = r.m_hitPointLocal;  // world space for sweeps
      best.triangle = triangleOf(s, r.m_hitCollisionObject, index);
      m_closestHitFraction = r.m_hitFraction;
    }
    return m_closestHitFraction;
  }
};

// Gathers the colliders that touch a probe object, each listed once however many contact points it
// produces.
struct OverlapCollector : btCollisionWorld::ContactResultCallback {
  QueryFilter filter;
  const btCollisionObject* self = nullptr;
  std::vector<ColliderSlot*> found;

  bool needsCollision(btBroadphaseProxy* proxy) const override {
    const auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    return o != self && filter.objectOk(o);
  }
  btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int index0,
                           const btCollisionObjectWrapper* w1, int, int index1) override {
    // Bullet may pass the probe as either member of the pair, so the other side, and the index
    // belonging to that side, has to be picked out.
    const bool selfFirst = w0->getCollisionObject() == self;
    ColliderSlot* s = resolveSlot(selfFirst ? w1->getCollisionObject() : w0->getCollisionObject(),
                                  selfFirst ? index1 : index0);
    // Bullet also reports points that are near but still apart. A distance of 0.01 is a gap and is
    // ignored; 0 or -0.02 counts as touching.
    if (cp.getDistance() > 0.f || !filter.slotOk(s)) return 0;
    if (std::find(found.begin(), found.end(), s) == found.end()) found.push_back(s);
    return 0;
  }
};

// length must be the distance between from and to: fraction 0.2 of a cast of length 50 gives
// distance 10. The transform is that of the live body the collider belongs to, otherwise the
// collider's own, and a zero normal is passed on without being divided by its length.
RaycastHit toHit(const Hit& h, const btVector3& from, const btVector3& to, float length) {
  RaycastHit out;
  out.point = toQz(from.lerp(to, h.fraction));
  out.normal = toQz(h.normal.length2() > 0 ? h.normal.normalized() : h.normal);
  out.distance = h.fraction * length;
  out.collider = h.slot->collider;
  out.rigidbody = h.slot->body && h.slot->body->live ? h.slot->body->rb : nullptr;
  out.transform = out.rigidbody ? &out.rigidbody->transform() : &out.collider->transform();
  out.triangleIndex = h.triangle;
  return out;
}

// Checks a ray's direction and length; false (with a log line) when nothing can be cast.
bool rayInput(const char* what, Vector3 origin, Vector3& dir, float& maxDistance) {
  // Written as a negated comparison so that a NaN length fails too; len <= 1e-12f would let it
  // through.
  const float len = dir.magnitude();
  if (!(len > 1e-12f) || !std::isfinite(len) || !std::isfinite(origin.x) || !std::isfinite(origin.y) ||
      !std::isfinite(origin.z)) {
    Log::error("physics: {} from ({}, {}, {}) needs a finite origin and a direction that is not zero", what,
               origin.x, origin.y, origin.z);
    return false;
  }
  // Callers build the end point as origin plus direction times maxDistance, so a unit direction is
  // what makes fraction times maxDistance a world distance.
  dir = dir / len;
  // A length that is NaN, zero or negative finds nothing and is not logged. Infinity is accepted
  // and cut to kLongestRay, which keeps the end point finite.
  if (std::isnan(maxDistance) || maxDistance <= 0.f) return false;
  maxDistance = std::min(maxDistance, kLongestRay);
  return true;
}

// Bullet's traversal order is no order to rely on, so results are put in id order. The list passed
// in is sorted in place.
std::vector<Collider*> sorted(std::vector<ColliderSlot*>& found) {
  std::sort(found.begin(), found.end(), [](const ColliderSlot* a, const ColliderSlot* b) { return a->id < b->id; });
  std::vector<Collider*> out;
  out.reserve(found.size());
  for (ColliderSlot* s : found) out.push_back(s->collider);
  return out;
}

}  // namespace

GameObject* RaycastHit::gameObject() const { return collider ? &collider->gameObject() : nullptr; }

// The public casts and overlaps run this after their input checks, so changes made since the last
// step are seen. Structure goes first because the pose pass works on built bodies and objects; the
// bounding boxes go last because both passes can move things. The flag spares repeated queries the
// full update.
void PhysicsWorld::Impl::prepareQuery() {
  syncStructure();
  syncPoses();
  if (aabbsStale) {
    world.updateAabbs();
    aabbsStale = false;
  }
}

// Unlike the public queries this does not call prepareQuery, so it sees the world as it stands.
// The mask stays open and the wheel's layer decides through layersCollide; the wheel's own body is
// ignored. The outputs are written only when true is returned.
bool PhysicsWorld::Impl::wheelRay(const BodySlot& b, int layer, const btVector3& from, const btVector3& to,
                                  float& fraction, btVector3& point, btVector3& normal, ColliderSlot*& hit) const {
  RayCollector cb;
  cb.from = from;
  cb.to = to;
  cb.filter.owner = &owner;
  cb.filter.triggers = false;
  cb.filter.ignoreBody = &b;
  cb.filter.collidesWithLayer = layer;
  cb.filter.solidsOnly = true;
  cb.m_closestHitFraction = 1.f;
  world.rayTest(from, to, cb);
  if (!cb.best.slot) return false;
  fraction = cb.best.fraction;
  point = from.lerp(to, fraction);
  // Normalizing a zero vector would divide by zero, so straight up stands in for it.
  normal = cb.best.normal.length2() > 0 ? cb.best.normal.normalized() : btVector3(0, 1, 0);
  hit = cb.best.slot;
  return true;
}

// out may be null when only the answer matters, and it is left untouched on a miss.
bool PhysicsWorld::raycast(Vector3 origin, Vector3 direction, float maxDistance, RaycastHit* out, int layerMask,
                           QueryTriggerInteraction q) {
  if (!rayInput("ray cast", origin, direction, maxDistance)) return false;
  impl_->prepareQuery();
  RayCollector cb;
  cb.filter = {this, layerMask, impl_->hitsTriggers(q)};
  const btVector3 from = toBt(origin), to = toBt(origin + direction * maxDistance);
  cb.from = from;
  cb.to = to;
  impl_->world.rayTest(from, to, cb);
  if (!cb.best.slot) return false;
  if (out) *out = toHit(cb.best, from, to, maxDistance);
  return true;
}

std::vector<RaycastHit> PhysicsWorld::raycastAll(Vector3 origin, Vector3 direction, float maxDistance, int layerMask,
                                                 QueryTriggerInteraction q) {
  std::vector<RaycastHit> out;
  if (!rayInput("ray cast", origin, direction, maxDistance)) return out;
  impl_->prepareQuery();
  RayCollector cb;
  cb.filter = {this, layerMask, impl_->hitsTriggers(q)};
  cb.all = true;
  const btVector3 from = toBt(origin), to = toBt(origin + direction * maxDistance);
  cb.from = from;
  cb.to = to;
  impl_->world.rayTest(from, to, cb);
  // Near to far, with the collider's id settling equal fractions, so that the order of ties does
  // not depend on Bullet's traversal.
  std::sort(cb.hits.begin(), cb.hits.end(), [](const Hit& a, const Hit& b) {
    return a.fraction != b.fraction ? a.fraction < b.fraction : a.slot->id < b.slot->id;
  });
  for (const Hit& h : cb.hits) out.push_back(toHit(h, from, to, maxDistance));
  return out;
}

// The reported distance is how far the sphere's centre travels before contact, not the distance
// from the origin to the contact point.
bool PhysicsWorld::sphereCast(Vector3 origin, float radius, Vector3 direction, float maxDistance, RaycastHit* out,
                              int layerMask, QueryTriggerInteraction q) {
  if (!rayInput("sphere cast", origin, direction, maxDistance)) return false;
  // The negated test also turns away a NaN radius.
  if (!(radius > 0.f)) {
    Log::error("physics: sphere cast with radius {}; a sphere needs a positive radius", radius);
    return false;
  }
  impl_->prepareQuery();
  btSphereShape sphere(radius);
  SweepCollector cb;
  cb.filter = {this, layerMask, impl_->hitsTriggers(q)};
  const btVector3 from = toBt(origin), to = toBt(origin + direction * maxDistance);
  impl_->world.convexSweepTest(&sphere, btTransform(btQuaternion::getIdentity(), from),
                               btTransform(btQuaternion::getIdentity(), to), cb, 0.f);
  if (!cb.best.slot) return false;
  if (out) {
    *out = toHit(cb.best, from, to, maxDistance);
    // toHit placed the point on the path of the sphere's centre, which is a radius away from the
    // surface, so the contact point from the sweep replaces it.
    out->point = toQz(cb.best.point);
  }
  return true;
}

namespace {

// The probe is a temporary object that is never added to the world. It only borrows the shape,
// which the caller must keep alive for the length of the call.
std::vector<ColliderSlot*> overlap(PhysicsWorld::Impl& m, const PhysicsWorld& owner, btCollisionShape& shape,
                                   const btTransform& at, int layerMask, bool triggers) {
  btCollisionObject probe;
  probe.setCollisionShape(&shape);
  probe.setWorldTransform(at);
  OverlapCollector cb;
  cb.filter = {&owner, layerMask, triggers};
  cb.self = &probe;
  m.world.contactTest(&probe, cb);
  // A member of a local object is not moved out by a plain return, so without the explicit move
  // the list would be copied.
  return std::move(cb.found);
}

}  // namespace

std::vector<Collider*> PhysicsWorld::overlapSphere(Vector3 center, float radius, int layerMask,
                                                   QueryTriggerInteraction q) {
  if (!(radius >= 0.f)) {
    Log::error("physics: sphere overlap with radius {}; a sphere needs a radius of zero or more", radius);
    return {};
  }
  impl_->prepareQuery();
  // A radius of zero is allowed as a point test and is raised to 0.0001 so that the shape has some
  // size.
  btSphereShape sphere(std::max(radius, 1e-4f));
  auto found = overlap(*impl_, *this, sphere, btTransform(btQuaternion::getIdentity(), toBt(center)), layerMask,
                       impl_->hitsTriggers(q));
  return sorted(found);
}

std::vector<Collider*> PhysicsWorld::overlapBox(Vector3 center, Vector3 halfExtents, Quaternion orientation,
                                                int layerMask, QueryTriggerInteraction q) {
  if (!(halfExtents.x >= 0.f && halfExtents.y >= 0.f && halfExtents.z >= 0.f)) {
    Log::error("physics: box overlap with half extents ({}, {}, {}); they cannot be negative", halfExtents.x,
               halfExtents.y, halfExtents.z);
    return {};
  }
  impl_->prepareQuery();
  btBoxShape box(toBt(Vector3::max(halfExtents, Vector3::one() * 1e-4f)));
  // The margin lies inside the box, so it is held to a quarter of the thinnest half extent. Half
  // extents (1, 0.1, 2) give 0.025, while (1, 1, 1) gives the cap of 0.04.
  box.setMargin(std::min(0.04f, 0.25f * std::max(1e-4f, std::min({halfExtents.x, halfExtents.y, halfExtents.z}))));
  auto found = overlap(*impl_, *this, box, toBtTransform(center, orientation.normalized()), layerMask,
                       impl_->hitsTriggers(q));
  return sorted(found);
}

// Costs as much as overlapSphere, since the full list is gathered and sorted before it is tested
// for being empty. A negative radius is logged there and gives false.
bool PhysicsWorld::checkSphere(Vector3 center, float radius, int layerMask, QueryTriggerInteraction q) {
  return !overlapSphere(center, radius, layerMask, q).empty();
}

// ================================================================ Physics::

namespace Physics {

namespace {
// The flag is shared by all callers, so one message is logged per run and it names whichever call
// came first. Callers must handle the null that is returned.
PhysicsWorld* physics(const char* what) {
  PhysicsWorld* p = PhysicsWorld::current();
  if (!p) {
    static bool told = false;
    if (!told) Log::error("physics: {} without a physics world; nothing is found", what);
    told = true;
  }
  return p;
}
}  // namespace

bool raycast(Vector3 origin, Vector3 direction, float maxDistance, RaycastHit* out, int layerMask,
             QueryTriggerInteraction q) {
  PhysicsWorld* p = physics("ray cast");
  return p && p->raycast(origin, direction, maxDistance, out, layerMask, q);
}

std::vector<RaycastHit> raycastAll(Vector3 origin, Vector3 direction, float maxDistance, int layerMask,
                                   QueryTriggerInteraction q) {
  PhysicsWorld* p = physics("ray cast");
  return p ? p->raycastAll(origin, direction, maxDistance, layerMask, q) : std::vector<RaycastHit>{};
}

// From (0, 0, 0) to (0, 0, 4) this casts along (0, 0, 1) with length 4, so the hit's distance is
// measured from start. The length limit of raycast applies here too.
bool linecast(Vector3 start, Vector3 end, RaycastHit* out, int layerMask, QueryTriggerInteraction q) {
  const Vector3 d = end - start;
  const float len = d.magnitude();
  // Coinciding points would divide by zero below; they give a quiet miss.
  if (len <= 0.f) return false;
  PhysicsWorld* p = physics("line cast");
  return p && p->raycast(start, d / len, len, out, layerMask, q);
}

bool sphereCast(Vector3 origin, float radius, Vector3 direction, float maxDistance, RaycastHit* out, int layerMask,
                QueryTriggerInteraction q) {
  PhysicsWorld* p = physics("sphere cast");
  return p && p->sphereCast(origin, radius, direction, maxDistance, out, layerMask, q);
}

std::vector<Collider*> overlapSphere(Vector3 center, float radius, int layerMask, QueryTriggerInteraction q) {
  PhysicsWorld* p = physics("sphere overlap");
  return p ? p->overlapSphere(center, radius, layerMask, q) : std::vector<Collider*>{};
}

std::vector<Collider*> overlapBox(Vector3 center, Vector3 halfExtents, Quaternion orientation, int layerMask,
                                  QueryTriggerInteraction q) {
  PhysicsWorld* p = physics("box overlap");
  return p ? p->overlapBox(center, halfExtents, orientation, layerMask, q) : std::vector<Collider*>{};
}

bool checkSphere(Vector3 center, float radius, int layerMask, QueryTriggerInteraction q) {
  PhysicsWorld* p = physics("sphere check");
  return p && p->checkSphere(center, radius, layerMask, q);
}

// Reading a setting without a world is not logged; a default is returned instead. The setters do
// go through physics() and have no effect without a world.
Vector3 gravity() {
  PhysicsWorld* p = PhysicsWorld::current();
  return p ? p->gravity() : Vector3{0.f, -9.81f, 0.f};
}

void setGravity(Vector3 g) {
  if (PhysicsWorld* p = physics("gravity change")) p->setGravity(g);
}

void ignoreLayerCollision(int layer1, int layer2, bool ignore) {
  if (PhysicsWorld* p = physics("layer collision change")) p->ignoreLayerCollision(layer1, layer2, ignore);
}

// The world stores the question the other way round, hence the negation. Without a world no pair
// counts as ignored.
bool getIgnoreLayerCollision(int layer1, int layer2) {
  PhysicsWorld* p = PhysicsWorld::current();
  return p ? !p->layersCollide(layer1, layer2) : false;
}

bool queriesHitTriggers() {
  PhysicsWorld* p = PhysicsWorld::current();
  return p ? p->queriesHitTriggers() : true;
}

void setQueriesHitTriggers(bool on) {
  if (PhysicsWorld* p = physics("trigger query setting")) p->setQueriesHitTriggers(on);
}

}  // namespace Physics

}  // namespace qz
