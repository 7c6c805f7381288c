#include "platform/physics2d/physics2d_world.h"

#include <box2d/box2d.h>

#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "platform/engine/game_object.h"
#include "platform/math/mathf.h"
#include "platform/physics2d/collider2d.h"
#include "platform/physics2d/rigidbody2d.h"
#include "platform/services/log.h"

namespace qz {

namespace {

b2Vec2 toB2(Vector2 v) { return {v.x, v.y}; }
Vector2 fromB2(const b2Vec2& v) { return {v.x, v.y}; }

std::vector<Physics2DWorld*>& liveWorlds() {
  static std::vector<Physics2DWorld*> worlds;
  return worlds;
}

// A transform's pose in the 2D plane.
struct Pose2D {
  Vector2 position;
  float angle;  // degrees
};

Pose2D poseOf(const Transform& t) { return {t.position().xy(), t.eulerAngles().z}; }

bool samePose(const Pose2D& a, const Pose2D& b) {
  const float tol = 1e-4f * (1.f + std::max(std::fabs(a.position.x), std::fabs(a.position.y)));
  return std::fabs(a.position.x - b.position.x) <= tol && std::fabs(a.position.y - b.position.y) <= tol &&
         std::fabs(Mathf::deltaAngle(a.angle, b.angle)) <= 1e-3f;
}

// Sensors never make Box2D contacts: trigger overlaps are found by the 2D world itself, so that
// triggers work between bodies Box2D would not pair (a static pointer and a kinematic wheel).
class SensorlessFilter final : public b2ContactFilter {
 public:
  bool ShouldCollide(b2Fixture* a, b2Fixture* b) override {
    if (a->IsSensor() || b->IsSensor()) return false;
    return b2ContactFilter::ShouldCollide(a, b);
  }
};

Collider2D* colliderOf(b2Fixture* f) { return reinterpret_cast<Collider2D*>(f->GetUserData().pointer); }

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

}  // namespace

// ---------------------------------------------------------------- state

struct ColliderSlot {
  Collider2D* collider = nullptr;
  Rigidbody2D* rb = nullptr;   // the body its fixtures are on, null for static geometry
  b2Body* ownBody = nullptr;   // static body of its own when it has no Rigidbody2D
  b2Body* body = nullptr;      // where its fixtures are
  std::vector<b2Fixture*> fixtures;
  std::vector<float> signature;  // shape in the body's frame when the fixtures were made
  Pose2D lastPose{};             // of ownBody, as last placed
};

struct BodySlot {
  Rigidbody2D* rb = nullptr;
  Pose2D lastPose{};  // as last placed or written back
  bool massDirty = true;
};

struct Physics2DWorld::PairState {
  Ref<Collider2D> a, b;
  const Collider2D* rawA = nullptr;
  const Collider2D* rawB = nullptr;
  bool trigger = false;
  std::vector<ContactPoint2D> contacts;  // seen from a
  Vector2 relativeVelocity{};            // of b relative to a
};

struct Physics2DWorld::Impl {
  std::unique_ptr<b2World> world;
  SensorlessFilter filter;
  std::vector<std::unique_ptr<ColliderSlot>> colliders;
  std::unordered_map<const Collider2D*, ColliderSlot*> byCollider;
  std::vector<std::unique_ptr<BodySlot>> bodies;
  std::unordered_map<const Rigidbody2D*, BodySlot*> byBody;
  bool stepping = false;

  BodySlot* slotOf(const Rigidbody2D* rb) {
    auto it = byBody.find(rb);
    return it == byBody.end() ? nullptr : it->second;
  }
  ColliderSlot* slotOf(const Collider2D* c) {
    auto it = byCollider.find(c);
    return it == byCollider.end() ? nullptr : it->second;
  }

  void clearFixtures(ColliderSlot& s) {
    if (s.body)
      for (b2Fixture* f : s.fixtures) s.body->DestroyFixture(f);
    s.fixtures.clear();
    s.signature.clear();
    if (s.rb)
      if (BodySlot* b = slotOf(s.rb)) b->massDirty = true;
  }
  void dropOwnBody(ColliderSlot& s) {
    if (s.ownBody) {
      if (s.body == s.ownBody) clearFixtures(s);
      world->DestroyBody(s.ownBody);
      if (s.body == s.ownBody) s.body = nullptr;
      s.ownBody = nullptr;
    }
  }
};

// ---------------------------------------------------------------- life

Physics2DWorld::Physics2DWorld(World& world) : world_(world), impl_(std::make_unique<Impl>()) {
  impl_->world = std::make_unique<b2World>(toB2(gravity_));
  impl_->world->SetContactFilter(&impl_->filter);
  liveWorlds().push_back(this);
  world.addSystem(this);
  // Bodies first, so colliders already active find theirs.
  for (const auto& o : world.objects()) {
    if (!o->activeInHierarchy() || o->destroyRequested()) continue;
    for (Rigidbody2D* rb : o->getComponents<Rigidbody2D>())
      if (rb->isActiveAndEnabled()) addBody(*rb);
  }
  for (const auto& o : world.objects()) {
    if (!o->activeInHierarchy() || o->destroyRequested()) continue;
    for (Collider2D* c : o->getComponents<Collider2D>())
      if (c->isActiveAndEnabled()) addCollider(*c);
  }
}

Physics2DWorld::~Physics2DWorld() {
  for (auto& s : impl_->colliders) s->collider->world_ = nullptr;
  for (auto& b : impl_->bodies) {
    b->rb->world_ = nullptr;
    b->rb->body_ = nullptr;
  }
  pairs_.clear();
  pendingExits_.clear();
  impl_->world.reset();
  world_.removeSystem(this);
  std::erase(liveWorlds(), this);
}

Physics2DWorld* Physics2DWorld::of(const World& world) {
  for (Physics2DWorld* w : liveWorlds())
    if (&w->world_ == &world) return w;
  return nullptr;
}

Physics2DWorld* Physics2DWorld::current() {
  World* w = World::current();
  return w ? of(*w) : nullptr;
}

void Physics2DWorld::setGravity(Vector2 g) {
  gravity_ = g;
  impl_->world->SetGravity(toB2(g));
}

// ---------------------------------------------------------------- joining

void Physics2DWorld::addBody(Rigidbody2D& rb) {
  if (impl_->slotOf(&rb)) return;
  auto slot = std::make_unique<BodySlot>();
  slot->rb = &rb;
  impl_->byBody[&rb] = slot.get();
  impl_->bodies.push_back(std::move(slot));
  rb.world_ = this;
  ensureBuilt(rb);
}

void Physics2DWorld::ensureBuilt(Rigidbody2D& rb) {
  BodySlot* slot = impl_->slotOf(&rb);
  if (!slot) return;
  if (!rb.body_) {
    const Pose2D pose = poseOf(rb.transform());
    b2BodyDef def;
    def.type = rb.bodyType_ == RigidbodyType2D::Dynamic     ? b2_dynamicBody
               : rb.bodyType_ == RigidbodyType2D::Kinematic ? b2_kinematicBody
                                                            : b2_staticBody;
    def.position = toB2(pose.position);
    def.angle = pose.angle * Mathf::Deg2Rad;
    def.linearVelocity = toB2(rb.velocity_);
    def.angularVelocity = rb.angularVelocity_ * Mathf::Deg2Rad;
    def.linearDamping = rb.drag_;
    def.angularDamping = rb.angularDrag_;
    def.gravityScale = rb.gravityScale_;
    def.fixedRotation = rb.freezeRotation();
    def.enabled = rb.simulated_;
    rb.body_ = impl_->world->CreateBody(&def);
    slot->lastPose = pose;
    slot->massDirty = true;
    // Colliders already in the world that now belong to this body move over at the next sync.
  }
  if (!slot->massDirty || rb.body_->GetType() != b2_dynamicBody) return;
  // The mass is the body's; the colliders only shape how it is spread (inertia, centre).
  b2Body* b = rb.body_;
  b->ResetMassData();
  b2MassData md;
  b->GetMassData(&md);
  const float c2 = b2Dot(md.center, md.center);
  float iCenter = md.mass > 0.f && b->GetFixtureList() ? (md.I - md.mass * c2) * (rb.mass_ / md.mass) : 0.f;
  if (iCenter <= 0.f) iCenter = 0.5f * rb.mass_;  // no shapes: a disc of 1 m radius
  b2MassData out;
  out.mass = rb.mass_;
  out.center = b->GetFixtureList() ? md.center : b2Vec2(0.f, 0.f);
  out.I = iCenter + rb.mass_ * b2Dot(out.center, out.center);
  b->SetMassData(&out);
  slot->massDirty = false;
}

void Physics2DWorld::bodyChanged(Rigidbody2D& rb) {
  if (BodySlot* slot = impl_->slotOf(&rb)) slot->massDirty = true;
  ensureBuilt(rb);
}

void Physics2DWorld::removeBody(Rigidbody2D& rb, bool /*destroyed*/) {
  BodySlot* slot = impl_->slotOf(&rb);
  if (!slot) return;
  // Its colliders fall back to static geometry (rebuilt at the next sync); Box2D drops their
  // fixtures with the body.
  for (auto& c : impl_->colliders)
    if (c->rb == &rb) {
      c->fixtures.clear();
      c->signature.clear();
      c->body = nullptr;
      c->rb = nullptr;
    }
  if (rb.body_) {
    // Keep what it was doing, in case it is enabled again.
    rb.velocity_ = fromB2(rb.body_->GetLinearVelocity());
    rb.angularVelocity_ = rb.body_->GetAngularVelocity() * Mathf::Rad2Deg;
    impl_->world->DestroyBody(rb.body_);
    rb.body_ = nullptr;
  }
  rb.world_ = nullptr;
  impl_->byBody.erase(&rb);
  std::erase_if(impl_->bodies, [&rb](const auto& b) { return b->rb == &rb; });
}

void Physics2DWorld::addCollider(Collider2D& c) {
  if (impl_->slotOf(&c)) return;
  auto slot = std::make_unique<ColliderSlot>();
  slot->collider = &c;
  impl_->byCollider[&c] = slot.get();
  impl_->colliders.push_back(std::move(slot));
  c.world_ = this;
}

void Physics2DWorld::removeCollider(Collider2D& c, bool destroyed) {
  if (ColliderSlot* slot = impl_->slotOf(&c)) {
    impl_->clearFixtures(*slot);
    impl_->dropOwnBody(*slot);
    c.world_ = nullptr;
    impl_->byCollider.erase(&c);
    std::erase_if(impl_->colliders, [&c](const auto& s) { return s->collider == &c; });
    for (auto it = pairs_.begin(); it != pairs_.end();) {
      if (it->first.first == &c || it->first.second == &c) {
        pendingExits_.push_back(std::move(it->second));
        it = pairs_.erase(it);
      } else {
        ++it;
      }
    }
  }
  if (!destroyed) return;
  // The collider goes at the end of the frame: tell the other sides now, while it exists.
  std::vector<std::unique_ptr<PairState>> now;
  for (auto& p : pendingExits_)
    if (p->rawA == &c || p->rawB == &c) now.push_back(std::move(p));
  std::erase_if(pendingExits_, [](const auto& p) { return !p; });
  for (auto& p : now) dispatch(*p, 2);
}

// ---------------------------------------------------------------- syncing

void Physics2DWorld::syncTransforms() {
  Impl& im = *impl_;
  // Bodies: teleport those whose transform was moved by someone else.
  for (auto& b : im.bodies) {
    Rigidbody2D& rb = *b->rb;
    ensureBuilt(rb);
    const Pose2D pose = poseOf(rb.transform());
    if (!samePose(pose, b->lastPose)) {
      rb.body_->SetTransform(toB2(pose.position), pose.angle * Mathf::Deg2Rad);
      rb.body_->SetAwake(true);
      b->lastPose = pose;
    }
  }
  std::vector<ShapePart2D> parts;
  for (auto& sp : im.colliders) {
    ColliderSlot& s = *sp;
    Collider2D& c = *s.collider;
    Rigidbody2D* rb = c.attachedRigidbody();
    if (rb && !im.slotOf(rb)) rb = nullptr;
    if (rb != s.rb || (!rb && !s.ownBody)) {
      impl_->clearFixtures(s);
      impl_->dropOwnBody(s);
      s.rb = rb;
      s.body = nullptr;
      if (rb) {
        s.body = rb->body_;
      } else {
        b2BodyDef def;
        def.type = b2_staticBody;
        s.lastPose = poseOf(c.transform());
        def.position = toB2(s.lastPose.position);
        def.angle = s.lastPose.angle * Mathf::Deg2Rad;
        s.ownBody = s.body = im.world->CreateBody(&def);
      }
    }
    if (!rb) {
      const Pose2D pose = poseOf(c.transform());
      if (!samePose(pose, s.lastPose)) {
        s.ownBody->SetTransform(toB2(pose.position), pose.angle * Mathf::Deg2Rad);
        s.lastPose = pose;
      }
    }
    // The shape in its body's frame; fixtures are remade only when it changed.
    parts.clear();
    c.shapeParts(parts);
    const Transform& t = c.transform();
    const Vector3 scale = t.lossyScale();
    const float radiusScale = std::max(std::fabs(scale.x), std::fabs(scale.y));
    const b2Transform& xf = s.body->GetTransform();
    std::vector<float> sig;
    sig.push_back(c.isTrigger ? 1.f : 0.f);
    sig.push_back(c.friction);
    sig.push_back(c.bounciness);
    for (ShapePart2D& p : parts) {
      auto toBody = [&](Vector2 local) {
        const Vector3 w = t.transformPoint({local.x, local.y, 0.f});
        return fromB2(b2MulT(xf, b2Vec2(w.x, w.y)));
      };
      if (p.circle) {
        p.center = toBody(p.center);
        p.radius *= radiusScale;
        sig.insert(sig.end(), {2.f, p.center.x, p.center.y, p.radius});
      } else {
        sig.push_back(3.f);
        for (Vector2& q : p.points) {
          q = toBody(q);
          sig.insert(sig.end(), {q.x, q.y});
        }
      }
    }
    bool same = sig.size() == s.signature.size() && !s.fixtures.empty();
    for (size_t i = 0; same && i < sig.size(); ++i)
      same = std::fabs(sig[i] - s.signature[i]) <= 1e-4f * (1.f + std::fabs(sig[i]));
    if (same) continue;
    impl_->clearFixtures(s);
    for (const ShapePart2D& p : parts) {
      b2FixtureDef fd;
      fd.density = 1.f;
      fd.friction = c.friction;
      fd.restitution = c.bounciness;
      fd.isSensor = c.isTrigger;
      fd.userData.pointer = reinterpret_cast<uintptr_t>(&c);
      if (p.circle) {
        if (!(p.radius > 0.f)) continue;
        b2CircleShape shape;
        shape.m_p = toB2(p.center);
        shape.m_radius = p.radius;
        fd.shape = &shape;
        s.fixtures.push_back(s.body->CreateFixture(&fd));
      } else {
        // Box2D needs 3..8 points spanning some area.
        if (p.points.size() < 3 || p.points.size() > size_t(b2_maxPolygonVertices)) continue;
        float area = 0.f;
        for (size_t i = 0; i < p.points.size(); ++i) {
          const Vector2 a = p.points[i], b = p.points[(i + 1) % p.points.size()];
          area += a.x * b.y - b.x * a.y;
        }
        if (std::fabs(area) < 1e-6f) continue;
        // Box2D welds points closer than its slop; a piece that small would collapse.
        bool tiny = false;
        for (size_t i = 0; i < p.points.size() && !tiny; ++i)
          tiny = (p.points[i] - p.points[(i + 1) % p.points.size()]).sqrMagnitude() <
                 (b2_linearSlop * b2_linearSlop);
        if (tiny) continue;
        b2Vec2 pts[b2_maxPolygonVertices];
        for (size_t i = 0; i < p.points.size(); ++i) pts[i] = toB2(p.points[i]);
        b2PolygonShape shape;
        shape.Set(pts, int32(p.points.size()));
        fd.shape = &shape;
        s.fixtures.push_back(s.body->CreateFixture(&fd));
      }
    }
    if (s.fixtures.empty() && !parts.empty())
      Log::error("2D collider on '{}' is too small to collide", c.gameObject().name());
    s.signature = std::move(sig);
    if (rb)
      if (BodySlot* b = im.slotOf(rb)) b->massDirty = true;
  }
  for (auto& b : im.bodies)
    if (b->massDirty) ensureBuilt(*b->rb);
}

// ---------------------------------------------------------------- stepping

void Physics2DWorld::fixedStep(World&, float dt) { simulate(dt); }

void Physics2DWorld::simulate(float dt) {
  Impl& im = *impl_;
  syncTransforms();

  // Kinematic moves: the velocity that gets there in this step, for this step only.
  struct Held {
    Rigidbody2D* rb;
    b2Vec2 v;
    float w;
  };
  std::vector<Held> held;
  struct Frozen {
    Rigidbody2D* rb;
    b2Vec2 p;
  };
  std::vector<Frozen> frozen;
  for (auto& b : im.bodies) {
    Rigidbody2D& rb = *b->rb;
    b2Body* body = rb.body_;
    if (rb.hasMoveTarget_ || rb.hasMoveRotation_) {
      held.push_back({&rb, body->GetLinearVelocity(), body->GetAngularVelocity()});
      if (rb.hasMoveTarget_) body->SetLinearVelocity((1.f / dt) * (toB2(rb.movePosition_) - body->GetPosition()));
      if (rb.hasMoveRotation_)
        body->SetAngularVelocity((rb.moveRotation_ * Mathf::Deg2Rad - body->GetAngle()) / dt);
      rb.hasMoveTarget_ = rb.hasMoveRotation_ = false;
    }
    if (rb.constraints_ & RigidbodyConstraints2D::FreezePosition) frozen.push_back({&rb, body->GetPosition()});
  }

  im.stepping = true;
  im.world->Step(dt, 8, 3);
  im.stepping = false;

  for (const Held& h : held) {
    h.rb->body_->SetLinearVelocity(h.v);
    h.rb->body_->SetAngularVelocity(h.w);
  }
  for (const Frozen& f : frozen) {
    b2Body* body = f.rb->body_;
    b2Vec2 p = body->GetPosition();
    b2Vec2 v = body->GetLinearVelocity();
    if (f.rb->constraints_ & RigidbodyConstraints2D::FreezePositionX) p.x = f.p.x, v.x = 0.f;
    if (f.rb->constraints_ & RigidbodyConstraints2D::FreezePositionY) p.y = f.p.y, v.y = 0.f;
    body->SetTransform(p, body->GetAngle());
    body->SetLinearVelocity(v);
  }
  // Poses back to the transforms (z and tilt kept).
  for (auto& b : im.bodies) {
    Rigidbody2D& rb = *b->rb;
    b2Body* body = rb.body_;
    if (body->GetType() == b2_staticBody || !body->IsEnabled()) continue;
    Transform& t = rb.transform();
    const Vector3 old = t.position();
    const Vector3 e = t.eulerAngles();
    const Vector2 p = fromB2(body->GetPosition());
    const float deg = body->GetAngle() * Mathf::Rad2Deg;
    t.setPositionAndRotation({p.x, p.y, old.z}, Quaternion::euler(e.x, e.y, deg));
    b->lastPose = poseOf(t);
  }

  // ---- which pairs touch now ----
  std::map<PairKey, std::unique_ptr<PairState>> now;
  auto keyOf = [](const Collider2D* a, const Collider2D* b) { return a < b ? PairKey{a, b} : PairKey{b, a}; };
  auto entry = [&](Collider2D* a, Collider2D* b, bool trigger) -> PairState* {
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
  };
  for (b2Contact* contact = im.world->GetContactList(); contact; contact = contact->GetNext()) {
    if (!contact->IsTouching() || !contact->IsEnabled()) continue;
    b2Fixture* fa = contact->GetFixtureA();
    b2Fixture* fb = contact->GetFixtureB();
    Collider2D* ca = colliderOf(fa);
    Collider2D* cb = colliderOf(fb);
    if (ca == cb) continue;
    PairState* p = entry(ca, cb, false);
    if (!p) continue;
    b2WorldManifold wm;
    contact->GetWorldManifold(&wm);
    // Box2D's normal points from fixture A to B; seen from pair side a it must point at a.
    const bool aIsA = p->rawA == ca;
    const b2Vec2 n = aIsA ? -wm.normal : wm.normal;
    const int count = contact->GetManifold()->pointCount;
    Collider2D* sideA = const_cast<Collider2D*>(p->rawA);
    Collider2D* sideB = const_cast<Collider2D*>(p->rawB);
    for (int i = 0; i < count; ++i)
      p->contacts.push_back({fromB2(wm.points[i]), fromB2(n), wm.separations[i], sideB, sideA});
    b2Body* ba = aIsA ? fa->GetBody() : fb->GetBody();
    b2Body* bb = aIsA ? fb->GetBody() : fa->GetBody();
    p->relativeVelocity = fromB2(bb->GetLinearVelocity() - ba->GetLinearVelocity());
  }
  // Pairs Box2D does not make: trigger overlaps, and solid contacts of kinematic bodies that
  // ask for full contacts with static and kinematic ones.
  struct Query final : b2QueryCallback {
    std::vector<b2Fixture*> hits;
    bool ReportFixture(b2Fixture* f) override {
      hits.push_back(f);
      return true;
    }
  };
  auto fullKinematic = [](const ColliderSlot& c) {
    return c.rb && c.rb->bodyType_ == RigidbodyType2D::Kinematic && c.rb->useFullKinematicContacts_;
  };
  for (auto& sp : im.colliders) {
    ColliderSlot& s = *sp;
    if (!s.body || !s.body->IsEnabled()) continue;
    if (!s.collider->isTrigger && !fullKinematic(s)) continue;
    for (b2Fixture* f : s.fixtures) {
      for (int32 child = 0; child < f->GetShape()->GetChildCount(); ++child) {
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
          const b2Transform& xa = f->GetBody()->GetTransform();
          const b2Transform& xb = g->GetBody()->GetTransform();
          if (trigger) {
            bool touching = false;
            for (int32 oc = 0; oc < g->GetShape()->GetChildCount() && !touching; ++oc)
              touching = b2TestOverlap(f->GetShape(), child, g->GetShape(), oc, xa, xb);
            if (touching) entry(s.collider, other, true);
            continue;
          }
          b2Manifold manifold;
          bool swapped = false;
          if (!collide(f->GetShape(), xa, g->GetShape(), xb, manifold, swapped) || manifold.pointCount == 0) continue;
          PairState* p = entry(s.collider, other, false);
          if (!p) continue;
          b2WorldManifold wm;  // normal from f to g
          if (swapped) {
            wm.Initialize(&manifold, xb, g->GetShape()->m_radius, xa, f->GetShape()->m_radius);
            wm.normal = -wm.normal;
          } else {
            wm.Initialize(&manifold, xa, f->GetShape()->m_radius, xb, g->GetShape()->m_radius);
          }
          const bool aIsF = p->rawA == s.collider;
          const b2Vec2 n = aIsF ? -wm.normal : wm.normal;
          Collider2D* sideA = const_cast<Collider2D*>(p->rawA);
          Collider2D* sideB = const_cast<Collider2D*>(p->rawB);
          for (int i = 0; i < manifold.pointCount; ++i)
            p->contacts.push_back({fromB2(wm.points[i]), fromB2(n), wm.separations[i], sideB, sideA});
          b2Body* ba = aIsF ? f->GetBody() : g->GetBody();
          b2Body* bb = aIsF ? g->GetBody() : f->GetBody();
          p->relativeVelocity = fromB2(bb->GetLinearVelocity() - ba->GetLinearVelocity());
        }
      }
    }
  }

  // ---- callbacks: exits, enters, stays ----
  std::vector<std::unique_ptr<PairState>> exits = std::move(pendingExits_);
  pendingExits_.clear();
  std::vector<PairState*> enters, stays;
  for (auto it = pairs_.begin(); it != pairs_.end();) {
    auto found = now.find(it->first);
    if (found == now.end() || found->second->trigger != it->second->trigger) {
      exits.push_back(std::move(it->second));
      it = pairs_.erase(it);
    } else {
      ++it;
    }
  }
  for (auto& [key, state] : now) {
    auto old = pairs_.find(key);
    if (old == pairs_.end()) {
      enters.push_back(state.get());
      pairs_[key] = std::move(state);
    } else {
      old->second->contacts = std::move(state->contacts);
      old->second->relativeVelocity = state->relativeVelocity;
      stays.push_back(old->second.get());
    }
  }
  // Callbacks may disable or destroy colliders, which removes their pairs: work from copies.
  auto copies = [](const std::vector<PairState*>& list) {
    std::vector<PairState> out;
    for (const PairState* p : list) out.push_back(*p);
    return out;
  };
  const std::vector<PairState> enterCopies = copies(enters), stayCopies = copies(stays);
  for (auto& p : exits) dispatch(*p, 2);
  for (const PairState& p : enterCopies) dispatch(p, 0);
  for (const PairState& p : stayCopies) dispatch(p, 1);
}

// ---------------------------------------------------------------- callbacks

void Physics2DWorld::dispatch(const PairState& pair, int phase) {
  Collider2D* a = pair.a.get();
  Collider2D* b = pair.b.get();
  if (!a || !b) return;
  // Enters and stays only while both sides are still in the world (a callback may have removed
  // one); exits go out whatever happened to them.
  if (phase != 2 && (!impl_->slotOf(a) || !impl_->slotOf(b))) return;
  auto deliver = [&](Collider2D& self, Collider2D& other, bool selfIsA) {
    Rigidbody2D* selfRb = self.attachedRigidbody();
    std::vector<GameObject*> targets{&self.gameObject()};
    if (selfRb && &selfRb->gameObject() != &self.gameObject()) targets.push_back(&selfRb->gameObject());
    Collision2D collision;
    if (!pair.trigger) {
      collision.collider = &other;
      collision.otherCollider = &self;
      collision.rigidbody = other.attachedRigidbody();
      collision.otherRigidbody = selfRb;
      collision.gameObject = &other.gameObject();
      collision.relativeVelocity = selfIsA ? pair.relativeVelocity : -pair.relativeVelocity;
      if (phase != 2)
        for (ContactPoint2D c : pair.contacts) {
          if (!selfIsA) {
            c.normal = -c.normal;
            std::swap(c.collider, c.otherCollider);
          }
          collision.contacts.push_back(c);
        }
    }
    for (GameObject* o : targets) {
      if (!o->activeInHierarchy()) continue;
      std::vector<Ref<Component>> comps;
      for (const auto& c : o->components()) comps.emplace_back(c.get());
      for (const Ref<Component>& ref : comps) {
        Component* c = ref.get();
        if (!c || !c->isActiveAndEnabled() || c->destroying()) continue;
        auto* l = dynamic_cast<Contact2DListener*>(c);
        if (!l) continue;
        if (pair.trigger) {
          if (phase == 0) l->onTriggerEnter2D(other);
          if (phase == 1) l->onTriggerStay2D(other);
          if (phase == 2) l->onTriggerExit2D(other);
        } else {
          if (phase == 0) l->onCollisionEnter2D(collision);
          if (phase == 1) l->onCollisionStay2D(collision);
          if (phase == 2) l->onCollisionExit2D(collision);
        }
      }
    }
  };
  deliver(*a, *b, true);
  if (pair.b.get() && pair.a.get()) deliver(*b, *a, false);
}

// ---------------------------------------------------------------- queries

bool Physics2DWorld::overlaps(const Collider2D& c, Vector2 point) {
  if (!impl_->stepping) syncTransforms();
  ColliderSlot* s = impl_->slotOf(&c);
  if (!s) return false;
  for (b2Fixture* f : s->fixtures)
    if (f->TestPoint(toB2(point))) return true;
  return false;
}

bool Physics2DWorld::isTouching(const Collider2D& a, const Collider2D& b) const {
  const PairKey k = &a < &b ? PairKey{&a, &b} : PairKey{&b, &a};
  return pairs_.count(k) > 0;
}

std::vector<Collider2D*> Physics2DWorld::overlapPointAll(Vector2 point) {
  std::vector<Collider2D*> out;
  syncTransforms();
  for (auto& s : impl_->colliders) {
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
  b2Transform identity;
  identity.SetIdentity();
  for (auto& s : impl_->colliders) {
    if (s->body && !s->body->IsEnabled()) continue;
    bool hit = false;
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
  Physics2DWorld* w = Physics2DWorld::current();
  return w ? w->gravity() : Vector2{0.f, -9.81f};
}

void setGravity(Vector2 g) {
  if (Physics2DWorld* w = currentOrLog()) w->setGravity(g);
}

}  // namespace Physics2D

}  // namespace qz
