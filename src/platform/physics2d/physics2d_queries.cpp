// 2D queries: points and circles against the colliders, and whether two colliders touch.
#include "platform/physics2d/physics2d_world.h"

#include "platform/physics2d/physics2d_internal.h"
#include "platform/services/log.h"

namespace qz {

using namespace physics2d_detail;

bool Physics2DWorld::overlaps(const Collider2D& c, Vector2 point) {
  // Box2D is locked while it steps and bodies and fixtures cannot be made or destroyed then, so a
  // call from inside the step tests the fixtures as they stand.
  if (!impl_->stepping) syncTransforms();
  ColliderSlot* s = impl_->slotOf(&c);
  if (!s) return false;
  for (b2Fixture* f : s->fixtures)
    if (f->TestPoint(toB2(point))) return true;
  return false;
}

bool Physics2DWorld::isTouching(const Collider2D& a, const Collider2D& b) const {
  // The lower address goes first, so both argument orders look up the same key. The pairs date
  // from the last step; moving a transform since then does not change the answer.
  const PairKey k = &a < &b ? PairKey{&a, &b} : PairKey{&b, &a};
  return pairs_.count(k) > 0;
}

std::vector<Collider2D*> Physics2DWorld::overlapPointAll(Vector2 point) {
  std::vector<Collider2D*> out;
  syncTransforms();
  for (auto& s : impl_->colliders) {
    // A disabled body keeps its fixtures and TestPoint ignores the enabled flag, so bodies that
    // are not simulated are left out here.
    if (s->body && !s->body->IsEnabled()) continue;
    for (b2Fixture* f : s->fixtures)
      if (f->TestPoint(toB2(point))) {
        out.push_back(s->collider);
        break;
      }
  }
  return out;
}

Collider2D* Physics2DWorld::overlapPoint(Vector2 point) {
  const std::vector<Collider2D*> all = overlapPointAll(point);
  return all.empty() ? nullptr : all.front();
}

std::vector<Collider2D*> Physics2DWorld::overlapCircle(Vector2 center, float radius) {
  std::vector<Collider2D*> out;
  syncTransforms();
  b2CircleShape probe;
  probe.m_p = toB2(center);
  probe.m_radius = std::max(radius, 0.f);
  // The probe's centre is already in world space, hence the identity; the fixtures' shapes are in
  // their body's frame and need its transform.
  b2Transform identity;
  identity.SetIdentity();
  for (auto& s : impl_->colliders) {
    if (s->body && !s->body->IsEnabled()) continue;
    bool hit = false;
    // Once `hit` is true the inner loop no longer runs, so a later fixture cannot overwrite it
    // with false.
    for (b2Fixture* f : s->fixtures)
      for (int32 child = 0; child < f->GetShape()->GetChildCount() && !hit; ++child)
        hit = b2TestOverlap(&probe, 0, f->GetShape(), child, identity, f->GetBody()->GetTransform());
    if (hit) out.push_back(s->collider);
  }
  return out;
}

namespace Physics2D {

namespace {
Physics2DWorld* currentOrLog() {
  Physics2DWorld* w = Physics2DWorld::current();
  if (!w) Log::error("2D physics query without a 2D physics world");
  return w;
}
}  // namespace

Collider2D* overlapPoint(Vector2 point) {
  Physics2DWorld* w = currentOrLog();
  return w ? w->overlapPoint(point) : nullptr;
}

std::vector<Collider2D*> overlapCircle(Vector2 center, float radius) {
  Physics2DWorld* w = currentOrLog();
  return w ? w->overlapCircle(center, radius) : std::vector<Collider2D*>{};
}

Vector2 gravity() {
  // Reading without a world is no error: it gives the value a new world starts with.
  Physics2DWorld* w = Physics2DWorld::current();
  return w ? w->gravity() : Vector2{0.f, -9.81f};
}

void setGravity(Vector2 g) {
  if (Physics2DWorld* w = currentOrLog()) w->setGravity(g);
}

}  // namespace Physics2D

}  // namespace qz
