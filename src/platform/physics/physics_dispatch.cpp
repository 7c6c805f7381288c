// Trigger and collision callbacks: the pairs of this step against those of the last (exits, then
// enters, then stays), delivered to both sides and to the bodies they belong to.
#include "platform/physics/physics_world.h"

#include <algorithm>

#include "platform/engine/game_object.h"
#include "platform/physics/collision.h"
#include "platform/physics/physics_internal.h"
#include "platform/services/log.h"

namespace qz {

using namespace physics_detail;

ContactPoint Collision::getContact(int i) const {
  if (i < 0 || i >= contactCount()) {
    Log::error("physics: contact {} asked of a collision with {} contacts", i, contactCount());
    return {};
  }
  return contacts[static_cast<size_t>(i)];
}

namespace {

using Pair = PhysicsWorld::Impl::Pair;
using RawContact = PhysicsWorld::Impl::RawContact;

enum EventKind { kEnter, kStay, kExit };
// The component callbacks of each kind, indexed by EventKind.
constexpr void (Component::*kTriggerCallbacks[])(Collider&) = {&Component::onTriggerEnter, &Component::onTriggerStay,
                                                               &Component::onTriggerExit};
constexpr void (Component::*kCollisionCallbacks[])(const Collision&) = {
    &Component::onCollisionEnter, &Component::onCollisionStay, &Component::onCollisionExit};

// Only components whose type overrides a callback of the kind (`bit`) hear it: the rest would
// run the empty default.
bool listens(const Component& c, uint32_t bit) { return (c.typeInfo().callbacks & bit) && c.isActiveAndEnabled(); }

template <typename F>
void forEachReceiver(GameObject* objects[2], uint32_t bit, F&& f) {
  for (int i = 0; i < 2; ++i) {
    GameObject* o = objects[i];
    if (!o || !o->activeInHierarchy()) continue;
    // Index loop: a callback may add components.
    for (size_t k = 0; k < o->components().size(); ++k) {
      Component* c = o->components()[k].get();
      if (listens(*c, bit)) f(*c);
    }
  }
}

bool anyReceiver(GameObject* objects[2], uint32_t bit) {
  for (int i = 0; i < 2; ++i) {
    GameObject* o = objects[i];
    if (!o || !o->activeInHierarchy()) continue;
    for (const auto& c : o->components())
      if (listens(*c, bit)) return true;
  }
  return false;
}

// The pairs of the last step against this step's (`now`), both sorted by ids. A pair that stays
// keeps its kind until it ends.
void classifyPairs(const std::vector<Pair>& pairs, std::vector<Pair>& now, std::vector<Pair>& exits,
                   std::vector<Pair>& enters, std::vector<Pair>& stays) {
  size_t i = 0, j = 0;
  auto less = [](const Pair& x, const Pair& y) {
    return x.a->id != y.a->id ? x.a->id < y.a->id : x.b->id < y.b->id;
  };
  while (i < pairs.size() || j < now.size()) {
    if (j == now.size() || (i < pairs.size() && less(pairs[i], now[j]))) {
      exits.push_back(pairs[i++]);
    } else if (i == pairs.size() || less(now[j], pairs[i])) {
      enters.push_back(now[j++]);
    } else {
      Pair cur = now[j++];
      cur.trigger = cur.trigger || pairs[i].trigger;
      now[j - 1].trigger = cur.trigger;
      stays.push_back(cur);
      ++i;
    }
  }
}

// Fills `col` as `self` (side 0: the pair's a) hears it; exits carry no contacts.
void describeCollision(Collision& col, int side, const ColliderSlot& self, const ColliderSlot& other, const Pair& p,
                       const RawContact* raw) {
  Collider& otherCollider = *other.collider;
  col.collider = &otherCollider;
  col.gameObject = &otherCollider.gameObject();
  col.rigidbody = other.body && other.body->live ? other.body->rb : nullptr;
  col.transform = col.rigidbody ? &col.rigidbody->transform() : &otherCollider.transform();
  const Vector3 vSelf = self.body && self.body->live ? self.body->preStepVelocity : Vector3{};
  const Vector3 vOther = other.body && other.body->live ? other.body->preStepVelocity : Vector3{};
  col.relativeVelocity = vOther - vSelf;
  col.impulse = {};
  col.contacts.clear();
  if (!raw) return;
  for (int i = 0; i < p.count; ++i) {
    const RawContact& rc = raw[p.first + i];
    ContactPoint cp;
    cp.point = side == 0 ? rc.pointOnB : rc.pointOnA;
    cp.normal = side == 0 ? rc.normal : -rc.normal;
    cp.separation = rc.separation;
    cp.impulse = rc.impulse;
    cp.thisCollider = self.collider;
    cp.otherCollider = &otherCollider;
    col.impulse += cp.normal * rc.impulse;
    col.contacts.push_back(cp);
  }
}
}  // namespace

void PhysicsWorld::Impl::dispatch() {
  exits.clear();
  enters.clear();
  stays.clear();
  classifyPairs(pairs, scratchPairs, exits, enters, stays);
  pairs.swap(scratchPairs);
  contacts.swap(scratchContacts);
  for (const Pair& p : pairs) {
    if (p.trigger)
      ++owner.stats_.triggerPairs;
    else
      ++owner.stats_.collisionPairs;
  }

  dispatching = true;
  for (const Pair& p : exits) deliver(kExit, p, nullptr);
  for (const Pair& p : enters) deliver(kEnter, p, contacts.data());
  for (const Pair& p : stays) deliver(kStay, p, contacts.data());
  dispatching = false;
  freeDead();
}


void PhysicsWorld::Impl::endPairsOf(ColliderSlot& s) {
  std::vector<Pair> ending;
  std::erase_if(pairs, [&](const Pair& p) {
    if (p.a != &s && p.b != &s) return false;
    ending.push_back(p);
    return true;
  });
  for (const Pair& p : ending) deliver(kExit, p, nullptr);
}

void PhysicsWorld::Impl::deliver(int kind, const Pair& p, const RawContact* raw) {
  for (int side = 0; side < 2; ++side) {
    ColliderSlot* self = side == 0 ? p.a : p.b;
    ColliderSlot* other = side == 0 ? p.b : p.a;
    if (!self->collider || !other->collider) return;
    Collider& otherCollider = *other->collider;
    GameObject* objects[2] = {&self->collider->gameObject(), self->bodyObject.get()};
    if (objects[1] == objects[0]) objects[1] = nullptr;
    if (p.trigger) {
      forEachReceiver(objects, kOnTrigger, [&](Component& c) {
        ++owner.stats_.callbacks;
        (c.*kTriggerCallbacks[kind])(otherCollider);
      });
      continue;
    }
    if (!anyReceiver(objects, kOnCollision)) continue;
    describeCollision(collision, side, *self, *other, p, raw);
    forEachReceiver(objects, kOnCollision, [&](Component& c) {
      ++owner.stats_.callbacks;
      (c.*kCollisionCallbacks[kind])(collision);
    });
  }
}


void PhysicsWorld::Impl::freeDead() {
  if (deadSlots == 0) return;
  for (const auto& s : colliders) s->referenced = false;
  for (const Pair& p : pairs) p.a->referenced = p.b->referenced = true;
  std::erase_if(colliders, [](const std::unique_ptr<ColliderSlot>& s) {
    if (s->live || s->referenced) return false;
    // A collider that left keeps its world only while its pairs may still need ending.
    if (s->collider && !s->collider->slot_) s->collider->world_ = nullptr;
    return true;
  });
  std::erase_if(bodies, [](const std::unique_ptr<BodySlot>& b) { return !b->live; });
  // Colliders still in a pair stay until it ends.
  deadSlots = static_cast<size_t>(
      std::count_if(colliders.begin(), colliders.end(), [](const auto& s) { return !s->live; }));
}

}  // namespace qz
