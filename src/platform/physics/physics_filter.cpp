// Which pairs of objects Bullet considers: the layer collision matrix and the broadphase filter.
#include "platform/physics/physics_world.h"

#include "platform/physics/physics_internal.h"
#include "platform/services/log.h"

namespace qz {

using namespace physics_detail;

namespace {
// Decides which pairs of objects go on to contact testing. Each layer has a 32-bit row in
// layerMatrix_, and Bullet's broadphase asks Filter about a candidate pair: first the group and
// mask bits are compared, then pairWanted judges both objects' ObjectInfo and consults the matrix.
// A matrix change reaches pairs that already exist only through readd, which makes Bullet form
// them anew.
bool validLayer(int l) { return l >= 0 && l < kLayerCount; }
}  // namespace

// ---------------------------------------------------------------- the layer matrix

void PhysicsWorld::setLayerCollision(int a, int b, bool collide) {
  if (!validLayer(a) || !validLayer(b)) {
    Log::error("physics: layer collision between {} and {} asked; layers are 0 to 31", a, b);
    return;
  }
  const uint32_t before = layerMatrix_[a];
  if (collide) {
    // Both rows are written so that the order of the arguments does not matter: for layers 3 and
    // 5, bit 5 of row 3 and bit 3 of row 5.
    layerMatrix_[a] |= 1u << b;
    layerMatrix_[b] |= 1u << a;
  } else {
    layerMatrix_[a] &= ~(1u << b);
    layerMatrix_[b] &= ~(1u << a);
  }
  if (before == layerMatrix_[a]) return;
  // Pairs were filtered when they began: put the objects on those layers back so they are again.
  Impl& m = *impl_;
  for (auto& bs : m.bodies)
    if (bs->live && bs->inWorld && (bs->layer == a || bs->layer == b)) m.readd(*bs->body);
  for (auto& s : m.colliders)
    if (s->live && s->own && s->inWorld && (s->layer == a || s->layer == b)) m.readd(*s->own);
}

bool PhysicsWorld::layersCollide(int a, int b) const {
  if (!validLayer(a) || !validLayer(b)) return true;
  return (layerMatrix_[a] >> b) & 1u;
}

int PhysicsWorld::collisionMaskOf(int layer) const {
  return validLayer(layer) ? static_cast<int>(layerMatrix_[layer]) : ~0;
}

// ---------------------------------------------------------------- the broadphase filter

bool PhysicsWorld::Impl::Filter::needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const {
  // Each side's group must be in the other's mask; one refusal is enough.
  if (!(p0->m_collisionFilterGroup & p1->m_collisionFilterMask) || !(p1->m_collisionFilterGroup & p0->m_collisionFilterMask))
    return false;
  const auto* o0 = static_cast<const btCollisionObject*>(p0->m_clientObject);
  const auto* o1 = static_cast<const btCollisionObject*>(p1->m_clientObject);
  const auto* i0 = static_cast<const ObjectInfo*>(o0->getUserPointer());
  const auto* i1 = static_cast<const ObjectInfo*>(o1->getUserPointer());
  if (!i0 || !i1) return true;  // objects of other packages: their groups decided
  return owner->impl_->pairWanted(*i0, *i1);
}

bool PhysicsWorld::Impl::pairWanted(const ObjectInfo& a, const ObjectInfo& b) const {
  // Null is tested first, since two colliders without a body would otherwise compare equal and
  // never meet.
  if (a.body && a.body == b.body) return false;  // parts of one body
  if (a.isStatic && b.isStatic) return false;
  if (!owner.layersCollide(a.layer, b.layer)) return false;
  if (!a.dynamic && !b.dynamic) return a.trigger || b.trigger;  // kinematic/static pairs only sense
  return true;
}

void PhysicsWorld::Impl::readd(btCollisionObject& o) {
  btBroadphaseProxy* p = o.getBroadphaseHandle();
  if (!p) return;
  // Read before the removal, which destroys the proxy that holds them.
  const int group = p->m_collisionFilterGroup, mask = p->m_collisionFilterMask;
  if (auto* rb = btRigidBody::upcast(&o)) {
    // Adding a rigid body can overwrite its gravity with the world's, so the body's own value is
    // put back afterwards.
    const btVector3 g = rb->getGravity();
    world.removeRigidBody(rb);
    world.addRigidBody(rb, group, mask);
    rb->setGravity(g);
  } else {
    world.removeCollisionObject(&o);
    world.addCollisionObject(&o, group, mask);
  }
}

}  // namespace qz
