// The Box2D step and what surrounds it: kinematic moves and frozen axes held for the step, poses
// written back to the transforms after it.
#include "platform/physics2d/physics2d_world.h"

#include "platform/physics2d/physics2d_internal.h"

namespace qz {

using namespace physics2d_detail;

Physics2DWorld::Impl::Holds Physics2DWorld::Impl::holdForStep(float dt) {
  Holds holds;
  for (auto& b : bodies) {
    Rigidbody2D& rb = *b->rb;
    b2Body* body = rb.body_;
    if (rb.hasMoveTarget_ || rb.hasMoveRotation_) {
      // The velocity that gets there in this step, for this step only.
      holds.moves.push_back({&rb, body->GetLinearVelocity(), body->GetAngularVelocity()});
      if (rb.hasMoveTarget_) body->SetLinearVelocity((1.f / dt) * (toB2(rb.movePosition_) - body->GetPosition()));
      if (rb.hasMoveRotation_)
        body->SetAngularVelocity((rb.moveRotation_ * Mathf::Deg2Rad - body->GetAngle()) / dt);
      rb.hasMoveTarget_ = rb.hasMoveRotation_ = false;
    }
    if (rb.constraints_ & RigidbodyConstraints2D::FreezePosition) holds.frozen.push_back({&rb, body->GetPosition()});
  }
  return holds;
}

void Physics2DWorld::Impl::step(float dt) {
  stepping = true;
  world->Step(dt, 8, 3);
  stepping = false;
}

void Physics2DWorld::Impl::release(const Holds& holds) {
  for (const Holds::Velocity& h : holds.moves) {
    h.rb->body_->SetLinearVelocity(h.v);
    h.rb->body_->SetAngularVelocity(h.w);
  }
  for (const Holds::Position& f : holds.frozen) {
    b2Body* body = f.rb->body_;
    b2Vec2 p = body->GetPosition();
    b2Vec2 v = body->GetLinearVelocity();
    if (f.rb->constraints_ & RigidbodyConstraints2D::FreezePositionX) p.x = f.p.x, v.x = 0.f;
    if (f.rb->constraints_ & RigidbodyConstraints2D::FreezePositionY) p.y = f.p.y, v.y = 0.f;
    body->SetTransform(p, body->GetAngle());
    body->SetLinearVelocity(v);
  }
}

void Physics2DWorld::Impl::writeBack() {
  // z and the tilt out of the plane are kept.
  for (auto& b : bodies) {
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
}

}  // namespace qz
