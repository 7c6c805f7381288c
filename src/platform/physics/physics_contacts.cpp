// The pairs of colliders touching after a step, with their contact points: from Bullet's
// manifolds and from the trigger overlaps sensed in its near phase, sorted by collider ids.
#include "platform/physics/physics_world.h"

#include <algorithm>

#include "platform/physics/physics_internal.h"

namespace qz {

using namespace physics_detail;

namespace {

// Solid contacts count from this close, so that resting contacts do not flicker in and out.
constexpr float kContactOffset = 0.01f;

// One contact point (or trigger overlap), its colliders ordered by id.
struct Point {
  ColliderSlot* a;
  ColliderSlot* b;
  bool trigger;
  PhysicsWorld::Impl::RawContact c;
};

// Points found one after another for the same two colliders (most often a whole manifold).
struct Run {
  uint64_t aId, bId;
  int first, count;  // into the points
};

bool reportable(const ColliderSlot* s0, const ColliderSlot* s1) {
  return s0 && s1 && s0 != s1 && s0->live && s1->live;
}

void addManifoldPoints(const btPersistentManifold& m, std::vector<Point>& points) {
  const int count = m.getNumContacts();
  if (count == 0) return;
  const auto* i0 = static_cast<const ObjectInfo*>(m.getBody0()->getUserPointer());
  const auto* i1 = static_cast<const ObjectInfo*>(m.getBody1()->getUserPointer());
  if (!i0 || !i1) return;
  const bool trigger = i0->trigger || i1->trigger;
  if (!trigger && (!i0->responds || !i1->responds)) return;
  const float limit = trigger ? 0.f : kContactOffset;
  for (int k = 0; k < count; ++k) {
    const btManifoldPoint& pt = m.getContactPoint(k);
    if (pt.getDistance() > limit) continue;
    ColliderSlot* s0 = resolveSlot(m.getBody0(), pt.m_index0);
    ColliderSlot* s1 = resolveSlot(m.getBody1(), pt.m_index1);
    if (!reportable(s0, s1)) continue;
    const bool swap = s1->id < s0->id;
    Point p{swap ? s1 : s0, swap ? s0 : s1, trigger, {}};
    // Bullet's normal on B points from B towards A.
    const Vector3 nB = toQz(pt.m_normalWorldOnB);
    p.c.pointOnA = toQz(swap ? pt.m_positionWorldOnB : pt.m_positionWorldOnA);
    p.c.pointOnB = toQz(swap ? pt.m_positionWorldOnA : pt.m_positionWorldOnB);
    p.c.normal = swap ? -nB : nB;
    p.c.separation = pt.getDistance();
    p.c.impulse = pt.getAppliedImpulse();
    points.push_back(p);
  }
}

}  // namespace

void PhysicsWorld::Impl::gatherPairs() {
  scratchPairs.clear();
  scratchContacts.clear();
  static thread_local std::vector<Point> points;
  points.clear();
  const int n = dispatcher.getNumManifolds();
  for (int i = 0; i < n; ++i) addManifoldPoints(*dispatcher.getManifoldByIndexInternal(i), points);
  for (const TriggerHit& h : triggerHits) {
    ColliderSlot* s0 = resolveSlot(h.o0, h.child0);
    ColliderSlot* s1 = resolveSlot(h.o1, h.child1);
    if (!reportable(s0, s1)) continue;
    const bool swap = s1->id < s0->id;
    points.push_back(Point{swap ? s1 : s0, swap ? s0 : s1, true, {}});
  }
  triggerHits.clear();
  // Points by ids, each pair's in the order found: runs sorted by ids and then by where they start
  // (sorting by the order found keeps it stable without the buffer stable_sort allocates).
  static thread_local std::vector<Run> runs;
  runs.clear();
  for (size_t i = 0; i < points.size(); ++i) {
    const Point& p = points[i];
    if (runs.empty() || points[size_t(runs.back().first)].a != p.a || points[size_t(runs.back().first)].b != p.b)
      runs.push_back(Run{p.a->id, p.b->id, int(i), 0});
    ++runs.back().count;
  }
  std::sort(runs.begin(), runs.end(), [](const Run& x, const Run& y) {
    if (x.aId != y.aId) return x.aId < y.aId;
    return x.bId != y.bId ? x.bId < y.bId : x.first < y.first;
  });
  for (const Run& r : runs) {
    for (int i = r.first; i < r.first + r.count; ++i) {
      const Point& p = points[size_t(i)];
      if (scratchPairs.empty() || scratchPairs.back().a != p.a || scratchPairs.back().b != p.b) {
        scratchPairs.push_back(Pair{p.a, p.b, p.trigger, static_cast<int>(scratchContacts.size()), 0});
      }
      Pair& pair = scratchPairs.back();
      pair.trigger = pair.trigger || p.trigger;
      if (pair.trigger) continue;  // overlaps carry no contact points
      scratchContacts.push_back(p.c);
      ++pair.count;
    }
  }
}

}  // namespace qz
