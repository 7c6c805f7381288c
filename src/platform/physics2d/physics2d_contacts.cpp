// The pairs of 2D colliders touching after a step: Box2D's own contacts, and the pairs it does
// not make (trigger overlaps, and solid contacts of kinematic bodies that ask for full contacts
// with static and kinematic ones).
#include "platform/physics2d/physics2d_world.h"

#include "platform/physics2d/physics2d_internal.h"

namespace qz {

using namespace physics2d_detail;

namespace {

PairKey keyOf(const Collider2D* a, const Collider2D* b) { return a < b ? PairKey{a, b} : PairKey{b, a}; }

// The pair of `a` and `b`, made on first sight; null when it is already there.
PairState* newPair(PairMap& now, Collider2D* a, Collider2D* b, bool trigger) {
  const PairKey k = keyOf(a, b);
  auto& slot = now[k];
  if (slot) return nullptr;
  slot = std::make_unique<PairState>();
  slot->rawA = k.first;
  slot->rawB = k.second;
  slot->a = Ref<Collider2D>(const_cast<Collider2D*>(k.first));
  slot->b = Ref<Collider2D>(const_cast<Collider2D*>(k.second));
  slot->trigger = trigger;
  return slot.get();
}

// Contact points of a manifold whose normal points from `first` (on `firstBody`) to the other
// side, stored as the pair's side a sees them.
void recordContacts(PairState& p, const Collider2D* first, b2Body* firstBody, b2Body* secondBody,
                    const b2WorldManifold& wm, int count) {
  const bool aIsFirst = p.rawA == first;
  const b2Vec2 n = aIsFirst ? -wm.normal : wm.normal;
  Collider2D* sideA = const_cast<Collider2D*>(p.rawA);
  Collider2D* sideB = const_cast<Collider2D*>(p.rawB);
  for (int i = 0; i < count; ++i)
    p.contacts.push_back({fromB2(wm.points[i]), fromB2(n), wm.separations[i], sideB, sideA});
  b2Body* ba = aIsFirst ? firstBody : secondBody;
  b2Body* bb = aIsFirst ? secondBody : firstBody;
  p.relativeVelocity = fromB2(bb->GetLinearVelocity() - ba->GetLinearVelocity());
}

void addBox2DContacts(b2World& world, PairMap& now) {
  for (b2Contact* contact = world.GetContactList(); contact; contact = contact->GetNext()) {
    if (!contact->IsTouching() || !contact->IsEnabled()) continue;
    b2Fixture* fa = contact->GetFixtureA();
    b2Fixture* fb = contact->GetFixtureB();
    Collider2D* ca = colliderOf(fa);
    Collider2D* cb = colliderOf(fb);
    if (ca == cb) continue;
    PairState* p = newPair(now, ca, cb, false);
    if (!p) continue;
    b2WorldManifold wm;  // Box2D's normal points from fixture A to B
    contact->GetWorldManifold(&wm);
    recordContacts(*p, ca, fa->GetBody(), fb->GetBody(), wm, contact->GetManifold()->pointCount);
  }
}

// The contact manifold of two shapes (circles and polygons: all the colliders make).
// `swapped`: Box2D only collides a polygon against a circle, so a circle-polygon pair comes back
// as polygon-circle.
bool collide(const b2Shape* a, const b2Transform& xa, const b2Shape* b, const b2Transform& xb, b2Manifold& out,
             bool& swapped) {
  out.pointCount = 0;
  swapped = false;
  const bool ca = a->GetType() == b2Shape::e_circle, cb = b->GetType() == b2Shape::e_circle;
  const bool pa = a->GetType() == b2Shape::e_polygon, pb = b->GetType() == b2Shape::e_polygon;
  if (ca && cb) {
    b2CollideCircles(&out, static_cast<const b2CircleShape*>(a), xa, static_cast<const b2CircleShape*>(b), xb);
  } else if (pa && cb) {
    b2CollidePolygonAndCircle(&out, static_cast<const b2PolygonShape*>(a), xa, static_cast<const b2CircleShape*>(b),
                              xb);
  } else if (ca && pb) {
    b2CollidePolygonAndCircle(&out, static_cast<const b2PolygonShape*>(b), xb, static_cast<const b2CircleShape*>(a),
                              xa);
    swapped = true;
  } else if (pa && pb) {
    b2CollidePolygons(&out, static_cast<const b2PolygonShape*>(a), xa, static_cast<const b2PolygonShape*>(b), xb);
  } else {
    return false;
  }
  return true;
}

// A solid pair Box2D does not make: its contact points from the two shapes.
void addSolidPair(PairMap& now, Collider2D* self, b2Fixture* f, Collider2D* other, b2Fixture* g) {
  const b2Transform& xa = f->GetBody()->GetTransform();
  const b2Transform& xb = g->GetBody()->GetTransform();
  b2Manifold manifold;
  bool swapped = false;
  if (!collide(f->GetShape(), xa, g->GetShape(), xb, manifold, swapped) || manifold.pointCount == 0) return;
  PairState* p = newPair(now, self, other, false);
  if (!p) return;
  b2WorldManifold wm;  // normal from f to g
  if (swapped) {
    wm.Initialize(&manifold, xb, g->GetShape()->m_radius, xa, f->GetShape()->m_radius);
    wm.normal = -wm.normal;
  } else {
    wm.Initialize(&manifold, xa, f->GetShape()->m_radius, xb, g->GetShape()->m_radius);
  }
  recordContacts(*p, self, f->GetBody(), g->GetBody(), wm, manifold.pointCount);
}

struct Query final : b2QueryCallback {
  std::vector<b2Fixture*> hits;
  bool ReportFixture(b2Fixture* f) override {
    hits.push_back(f);
    return true;
  }
};

bool fullKinematic(const ColliderSlot& c) {
  return c.rb && c.rb->bodyType() == RigidbodyType2D::Kinematic && c.rb->useFullKinematicContacts();
}

// What the piece `child` of `s`'s fixture `f` touches, among the pairs Box2D does not make.
void sensePiece(Physics2DWorld::Impl& im, PairMap& now, ColliderSlot& s, b2Fixture* f, int32 child) {
  Query q;
  im.world->QueryAABB(&q, f->GetAABB(child));
  for (b2Fixture* g : q.hits) {
    Collider2D* other = colliderOf(g);
    if (other == s.collider || g->GetBody() == f->GetBody()) continue;
    ColliderSlot* os = im.slotOf(other);
    if (!os || (!s.rb && !os->rb)) continue;  // two pieces of static geometry never report
    const bool trigger = s.collider->isTrigger || other->isTrigger;
    // Solid pairs with a dynamic side are Box2D's own.
    if (!trigger && g->GetBody()->GetType() == b2_dynamicBody) continue;
    if (now.count(keyOf(s.collider, other))) continue;
    if (!trigger) {
      addSolidPair(now, s.collider, f, other, g);
      continue;
    }
    const b2Transform& xa = f->GetBody()->GetTransform();
    const b2Transform& xb = g->GetBody()->GetTransform();
    bool touching = false;
    for (int32 oc = 0; oc < g->GetShape()->GetChildCount() && !touching; ++oc)
      touching = b2TestOverlap(f->GetShape(), child, g->GetShape(), oc, xa, xb);
    if (touching) newPair(now, s.collider, other, true);
  }
}

}  // namespace

PairMap Physics2DWorld::Impl::touchingPairs() {
  PairMap now;
  addBox2DContacts(*world, now);
  for (auto& sp : colliders) {
    ColliderSlot& s = *sp;
    if (!s.body || !s.body->IsEnabled()) continue;
    if (!s.collider->isTrigger && !fullKinematic(s)) continue;
    for (b2Fixture* f : s.fixtures)
      for (int32 child = 0; child < f->GetShape()->GetChildCount(); ++child) sensePiece(*this, now, s, f, child);
  }
  return now;
}

}  // namespace qz
