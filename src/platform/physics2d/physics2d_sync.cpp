// Joined, moved and changed 2D colliders and bodies reaching Box2D before a step (or a query):
// moved transforms teleport, colliders move to the body they belong to now, and fixtures are
// remade only when a collider's shape in its body's frame changed.
#include "platform/physics2d/physics2d_world.h"

#include "platform/physics2d/physics2d_internal.h"
#include "platform/services/log.h"

namespace qz {

using namespace physics2d_detail;

namespace {

// The collider's pieces in its body's frame (`xf` places the body), and the numbers that tell
// whether its fixtures must be remade.
std::vector<float> shapeSignature(const Collider2D& c, const b2Transform& xf, std::vector<ShapePart2D>& parts) {
  parts.clear();
  c.shapeParts(parts);
  const Transform& t = c.transform();
  const Vector3 scale = t.lossyScale();
  const float radiusScale = std::max(std::fabs(scale.x), std::fabs(scale.y));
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
  return sig;
}

bool sameSignature(const std::vector<float>& a, const std::vector<float>& b) {
  bool same = a.size() == b.size();
  for (size_t i = 0; same && i < a.size(); ++i) same = std::fabs(a[i] - b[i]) <= 1e-4f * (1.f + std::fabs(a[i]));
  return same;
}

// Box2D needs 3..8 points spanning some area, none closer than its slop (it would weld them and
// collapse the piece).
bool usablePolygon(const std::vector<Vector2>& points) {
  if (points.size() < 3 || points.size() > size_t(b2_maxPolygonVertices)) return false;
  float area = 0.f;
  for (size_t i = 0; i < points.size(); ++i) {
    const Vector2 a = points[i], b = points[(i + 1) % points.size()];
    area += a.x * b.y - b.x * a.y;
  }
  if (std::fabs(area) < 1e-6f) return false;
  for (size_t i = 0; i < points.size(); ++i)
    if ((points[i] - points[(i + 1) % points.size()]).sqrMagnitude() < (b2_linearSlop * b2_linearSlop)) return false;
  return true;
}

void makeFixtures(ColliderSlot& s, Collider2D& c, const std::vector<ShapePart2D>& parts) {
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
      if (!usablePolygon(p.points)) continue;
      b2Vec2 pts[b2_maxPolygonVertices];
      for (size_t i = 0; i < p.points.size(); ++i) pts[i] = toB2(p.points[i]);
      b2PolygonShape shape;
      shape.Set(pts, int32(p.points.size()));
      fd.shape = &shape;
      s.fixtures.push_back(s.body->CreateFixture(&fd));
    }
  }
}

// A body whose transform was moved by someone else is teleported there.
void syncBodyPose(BodySlot& b) {
  Rigidbody2D& rb = *b.rb;
  const Pose2D pose = poseOf(rb.transform());
  if (!samePose(pose, b.lastPose)) {
    rb.box2dBody()->SetTransform(toB2(pose.position), pose.angle * Mathf::Deg2Rad);
    rb.box2dBody()->SetAwake(true);
    b.lastPose = pose;
  }
}

// Puts the collider on the body it belongs to now, or on a static body of its own.
void attachCollider(Physics2DWorld::Impl& im, ColliderSlot& s) {
  Collider2D& c = *s.collider;
  Rigidbody2D* rb = c.attachedRigidbody();
  if (rb && !im.slotOf(rb)) rb = nullptr;
  if (rb != s.rb || (!rb && !s.ownBody)) {
    im.clearFixtures(s);
    im.dropOwnBody(s);
    s.rb = rb;
    s.body = nullptr;
    if (rb) {
      s.body = rb->box2dBody();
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
}

}  // namespace

void Physics2DWorld::syncTransforms() {
  Impl& im = *impl_;
  for (auto& b : im.bodies) {
    ensureBuilt(*b->rb);
    syncBodyPose(*b);
  }
  std::vector<ShapePart2D> parts;
  for (auto& sp : im.colliders) {
    ColliderSlot& s = *sp;
    Collider2D& c = *s.collider;
    attachCollider(im, s);
    std::vector<float> sig = shapeSignature(c, s.body->GetTransform(), parts);
    if (!s.fixtures.empty() && sameSignature(sig, s.signature)) continue;
    im.clearFixtures(s);
    makeFixtures(s, c, parts);
    if (s.fixtures.empty() && !parts.empty())
      Log::error("2D collider on '{}' is too small to collide", c.gameObject().name());
    s.signature = std::move(sig);
    if (s.rb)
      if (BodySlot* b = im.slotOf(s.rb)) b->massDirty = true;
  }
  for (auto& b : im.bodies)
    if (b->massDirty) ensureBuilt(*b->rb);
}

}  // namespace qz
