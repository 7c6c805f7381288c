// 2D colliders and bodies joining and leaving a 2D physics world, and the Box2D bodies they get.
#include "platform/physics2d/physics2d_world.h"

#include "platform/physics2d/physics2d_internal.h"

namespace qz {

using namespace physics2d_detail;

// ---------------------------------------------------------------- bodies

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
  if (!rb.body_) impl_->createBody(*slot);
  if (!slot->massDirty || rb.body_->GetType() != b2_dynamicBody) return;
  Impl::spreadMass(rb);
  slot->massDirty = false;
}

void Physics2DWorld::Impl::createBody(BodySlot& slot) {
  Rigidbody2D& rb = *slot.rb;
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
  rb.body_ = world->CreateBody(&def);
  slot.lastPose = pose;
  slot.massDirty = true;
  // Colliders already in the world that now belong to this body move over at the next sync.
}

void Physics2DWorld::Impl::spreadMass(Rigidbody2D& rb) {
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

// ---------------------------------------------------------------- colliders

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
  for (auto& p : now) dispatch(*p, 2);  // exits
}

void Physics2DWorld::Impl::clearFixtures(ColliderSlot& s) {
  if (s.body)
    for (b2Fixture* f : s.fixtures) s.body->DestroyFixture(f);
  s.fixtures.clear();
  s.signature.clear();
  if (s.rb)
    if (BodySlot* b = slotOf(s.rb)) b->massDirty = true;
}

void Physics2DWorld::Impl::dropOwnBody(ColliderSlot& s) {
  if (s.ownBody) {
    if (s.body == s.ownBody) clearFixtures(s);
    world->DestroyBody(s.ownBody);
    if (s.body == s.ownBody) s.body = nullptr;
    s.ownBody = nullptr;
  }
}

}  // namespace qz
