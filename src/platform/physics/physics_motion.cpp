// Motion around the Bullet step: wheels and drag before it, poses written back after it.
#include "platform/physics/physics_world.h"

#include <algorithm>

#include "platform/physics/physics_internal.h"

namespace qz {

using namespace physics_detail;

// Carries motion across the Bullet step. preStep runs the wheels, damps and limits the velocities
// of awake dynamic bodies and records preStepVelocity, from which collision callbacks get their
// relative velocity. writeBack then turns Bullet's poses into transforms and places the body's
// triggers. Both skip bodies that are dead or out of the Bullet world.
void PhysicsWorld::Impl::preStep(float dt) {
  for (size_t i = 0; i < bodies.size(); ++i) {
    BodySlot& b = *bodies[i];
    if (!b.live || !b.inWorld) continue;
    if (!b.wheels.empty()) stepWheels(b, dt);
    if (b.kinematicBuilt) continue;
    btRigidBody& body = *b.body;
    if (!body.isActive()) {
      b.preStepVelocity = {};
      continue;
    }
    const Rigidbody& rb = *b.rb;
    // With drag 0.5 and dt 0.02 the factor is 0.99; the floor of 0 keeps a large drag from
    // reversing the motion.
    btVector3 v = body.getLinearVelocity() * std::max(0.f, 1.f - rb.drag_ * dt);
    btVector3 w = body.getAngularVelocity() * std::max(0.f, 1.f - rb.angularDrag_ * dt);
    const float wl = w.length();
    if (wl > rb.maxAngularVelocity_ && wl > 0.f) w *= rb.maxAngularVelocity_ / wl;
    body.setLinearVelocity(v);
    body.setAngularVelocity(w);
    b.preStepVelocity = toQz(v);
  }
}

void PhysicsWorld::Impl::writeBack() {
  for (size_t i = 0; i < bodies.size(); ++i) {
    BodySlot& b = *bodies[i];
    if (!b.live || !b.inWorld) continue;
    Rigidbody& rb = *b.rb;
    btRigidBody& body = *b.body;
    if (b.kinematicBuilt) {
      if (b.hasMovePosition || b.hasMoveRotation) {
        const btTransform& t = body.getWorldTransform();
        const Quaternion q = toQz(t.getRotation());
        // Bullet's origin is the centre of mass, so the rotated offset b.com is taken off to get
        // the object's position.
        rb.transform().setPositionAndRotation(toQz(t.getOrigin()) - q * b.com, q);
        b.hasMovePosition = b.hasMoveRotation = false;
      }
    } else if (body.isActive()) {
      const btTransform& t = body.getWorldTransform();
      const Quaternion q = toQz(t.getRotation()).normalized();
      rb.transform().setPositionAndRotation(toQz(t.getOrigin()) - q * b.com, q);
    }
    readLastPose(b);
    if (b.triggers.empty()) continue;
    const btTransform& t = body.getWorldTransform();
    const Quaternion q = toQz(t.getRotation());
    placeFollowers(b, Pose{toQz(t.getOrigin()) - q * b.com, q, {}});
  }
  aabbsStale = true;
}

}  // namespace qz
