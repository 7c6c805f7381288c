// Trigger overlaps decided in Bullet's near phase: a distance test between convex pieces instead
// of the contact manifolds Bullet would build.
#include "platform/physics/physics_world.h"

#include <BulletCollision/NarrowPhaseCollision/btGjkEpa2.h>

#include "platform/physics/physics_internal.h"

namespace qz {

using namespace physics_detail;

namespace {

struct Leaf {
  const btConvexShape* shape;
  btTransform at;
  int child;
};

// The convex pieces of an object; false when it has a piece that is not convex (meshes).
bool leavesOf(const btCollisionObject* o, std::vector<Leaf>& out) {
  const btCollisionShape* s = o->getCollisionShape();
  const btTransform& t = o->getWorldTransform();
  if (s->isConvex()) {
    out.push_back({static_cast<const btConvexShape*>(s), t, -1});
    return true;
  }
  if (!s->isCompound()) return false;
  const auto* c = static_cast<const btCompoundShape*>(s);
  for (int i = 0; i < c->getNumChildShapes(); ++i) {
    const btCollisionShape* child = c->getChildShape(i);
    if (!child->isConvex()) return false;
    out.push_back({static_cast<const btConvexShape*>(child), t * c->getChildTransform(i), i});
  }
  return true;
}

}  // namespace

void PhysicsWorld::Impl::nearCallback(btBroadphasePair& pair, btCollisionDispatcher& d, const btDispatcherInfo& info) {
  const auto* o0 = static_cast<const btCollisionObject*>(pair.m_pProxy0->m_clientObject);
  const auto* o1 = static_cast<const btCollisionObject*>(pair.m_pProxy1->m_clientObject);
  const auto* i0 = static_cast<const ObjectInfo*>(o0->getUserPointer());
  const auto* i1 = static_cast<const ObjectInfo*>(o1->getUserPointer());
  if (i0 && i1 && (i0->trigger || i1->trigger) && static_cast<Dispatcher&>(d).impl->senseTrigger(o0, o1)) return;
  btCollisionDispatcher::defaultNearCallback(pair, d, info);
}

bool PhysicsWorld::Impl::senseTrigger(const btCollisionObject* o0, const btCollisionObject* o1) {
  static thread_local std::vector<Leaf> a, b;
  a.clear();
  b.clear();
  if (!leavesOf(o0, a) || !leavesOf(o1, b)) return false;  // Bullet's own contacts decide
  for (const Leaf& la : a) {
    btVector3 aMin, aMax;
    la.shape->getAabb(la.at, aMin, aMax);
    for (const Leaf& lb : b) {
      btVector3 bMin, bMax;
      lb.shape->getAabb(lb.at, bMin, bMax);
      if (!TestAabbAgainstAabb2(aMin, aMax, bMin, bMax)) continue;
      // Distance between the shapes' cores, less their margins; no result means they overlap.
      btGjkEpaSolver2::sResults r;
      const bool apart = btGjkEpaSolver2::Distance(la.shape, la.at, lb.shape, lb.at,
                                                   lb.at.getOrigin() - la.at.getOrigin(), r);
      if (!apart || r.distance <= la.shape->getMargin() + lb.shape->getMargin())
        triggerHits.push_back({o0, la.child, o1, lb.child});
    }
  }
  return true;
}

}  // namespace qz
