/*
 * Exposes the hinge's settings to reflection and hands the component to its 2D world, which is
 * asked for the Box2D joint whenever the hinge's state is read. Leaving goes through world_, so a
 * destroy does nothing once that pointer is null.
 */
#include "platform/physics2d/hinge_joint2d.h"

#include "platform/engine/world.h"
#include "platform/physics2d/physics2d_internal.h"
#include "platform/reflect/reflect.h"

namespace qz {

QZ_DESCRIBE(HingeJoint2D) { HingeJoint2D::describe(t); }

void HingeJoint2D::describe(TypeBuilder<HingeJoint2D>& t) {
  t.field("anchor", &HingeJoint2D::anchor);
  t.field("useLimits", &HingeJoint2D::useLimits);
  t.field("lowerAngle", &HingeJoint2D::lowerAngle);
  t.field("upperAngle", &HingeJoint2D::upperAngle);
}

void HingeJoint2D::onEnable() {
  if (Physics2DWorld* w = Physics2DWorld::of(world())) w->addHinge(*this);
}

void HingeJoint2D::onDisable() {
  if (world_) world_->removeHinge(*this);
}

void HingeJoint2D::onDestroy() {
  if (world_) world_->removeHinge(*this);
}

bool HingeJoint2D::holding() const { return world_ && world_->hingeJoint(*this); }

float HingeJoint2D::jointAngle() const {
  // Looked up on each call rather than cached. The cast relies on hingeJoint returning a revolute
  // joint, whose angle is in radians.
  const b2Joint* j = world_ ? world_->hingeJoint(*this) : nullptr;
  return j ? static_cast<const b2RevoluteJoint*>(j)->GetJointAngle() * Mathf::Rad2Deg : 0.f;
}

}  // namespace qz
