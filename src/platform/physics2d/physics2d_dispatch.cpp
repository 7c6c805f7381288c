// 2D contact callbacks: the pairs touching after a step against those of the last (exits, then
// enters, then stays), delivered to both sides and to the bodies they belong to.
#include "platform/physics2d/physics2d_world.h"

#include "platform/physics2d/physics2d_internal.h"

namespace qz {

using namespace physics2d_detail;

namespace {

enum Phase { kEnter, kStay, kExit };
// The listener callbacks of each phase, indexed by Phase.
constexpr void (Contact2DListener::*kTriggerCallbacks[])(Collider2D&) = {
    &Contact2DListener::onTriggerEnter2D, &Contact2DListener::onTriggerStay2D, &Contact2DListener::onTriggerExit2D};
constexpr void (Contact2DListener::*kCollisionCallbacks[])(const Collision2D&) = {
    &Contact2DListener::onCollisionEnter2D, &Contact2DListener::onCollisionStay2D,
    &Contact2DListener::onCollisionExit2D};

// Moves the pairs that no longer touch (or changed kind) from `pairs` to `exits`.
void takeEndedPairs(PairMap& pairs, const PairMap& now, std::vector<std::unique_ptr<PairState>>& exits) {
  for (auto it = pairs.begin(); it != pairs.end();) {
    auto found = now.find(it->first);
    if (found == now.end() || found->second->trigger != it->second->trigger) {
      exits.push_back(std::move(it->second));
      it = pairs.erase(it);
    } else {
      ++it;
    }
  }
}

// Adds the new pairs of `now` to `pairs` and refreshes the contacts of the others. Callbacks may
// disable or destroy colliders, which removes their pairs: the callbacks work from copies.
void mergeTouching(PairMap& pairs, PairMap& now, std::vector<PairState>& enters, std::vector<PairState>& stays) {
  for (auto& [key, state] : now) {
    auto old = pairs.find(key);
    if (old == pairs.end()) {
      enters.push_back(*state);
      pairs[key] = std::move(state);
    } else {
      old->second->contacts = std::move(state->contacts);
      old->second->relativeVelocity = state->relativeVelocity;
      stays.push_back(*old->second);
    }
  }
}

// The collision as `self` hears it: the other side's collider and body, contacts turned its way.
Collision2D collisionFor(const PairState& pair, int phase, Collider2D& self, Rigidbody2D* selfRb, Collider2D& other,
                         bool selfIsA) {
  Collision2D collision;
  collision.collider = &other;
  collision.otherCollider = &self;
  collision.rigidbody = other.attachedRigidbody();
  collision.otherRigidbody = selfRb;
  collision.gameObject = &other.gameObject();
  collision.relativeVelocity = selfIsA ? pair.relativeVelocity : -pair.relativeVelocity;
  if (phase == kExit) return collision;  // exits carry no contacts
  for (ContactPoint2D c : pair.contacts) {
    if (!selfIsA) {
      c.normal = -c.normal;
      std::swap(c.collider, c.otherCollider);
    }
    collision.contacts.push_back(c);
  }
  return collision;
}

// Every listening component on `self`'s object and on its body's object hears the pair.
void deliver(const PairState& pair, int phase, Collider2D& self, Collider2D& other, bool selfIsA) {
  Rigidbody2D* selfRb = self.attachedRigidbody();
  std::vector<GameObject*> targets{&self.gameObject()};
  if (selfRb && &selfRb->gameObject() != &self.gameObject()) targets.push_back(&selfRb->gameObject());
  const Collision2D collision = pair.trigger ? Collision2D{} : collisionFor(pair, phase, self, selfRb, other, selfIsA);
  for (GameObject* o : targets) {
    if (!o->activeInHierarchy()) continue;
    std::vector<Ref<Component>> comps;
    for (const auto& c : o->components()) comps.emplace_back(c.get());
    for (const Ref<Component>& ref : comps) {
      Component* c = ref.get();
      if (!c || !c->isActiveAndEnabled() || c->destroying()) continue;
      auto* l = componentAs<Contact2DListener>(c);
      if (!l) continue;
      if (pair.trigger)
        (l->*kTriggerCallbacks[phase])(other);
      else
        (l->*kCollisionCallbacks[phase])(collision);
    }
  }
}

}  // namespace

void Physics2DWorld::dispatchChanges(PairMap now) {
  std::vector<std::unique_ptr<PairState>> exits = std::move(pendingExits_);
  pendingExits_.clear();
  takeEndedPairs(pairs_, now, exits);
  std::vector<PairState> enters, stays;
  mergeTouching(pairs_, now, enters, stays);
  for (auto& p : exits) dispatch(*p, kExit);
  for (const PairState& p : enters) dispatch(p, kEnter);
  for (const PairState& p : stays) dispatch(p, kStay);
}

void Physics2DWorld::dispatch(const PairState& pair, int phase) {
  Collider2D* a = pair.a.get();
  Collider2D* b = pair.b.get();
  if (!a || !b) return;
  // Enters and stays only while both sides are still in the world (a callback may have removed
  // one); exits go out whatever happened to them.
  if (phase != kExit && (!impl_->slotOf(a) || !impl_->slotOf(b))) return;
  deliver(pair, phase, *a, *b, true);
  if (pair.b.get() && pair.a.get()) deliver(pair, phase, *b, *a, false);
}

}  // namespace qz
