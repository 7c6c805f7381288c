/*
 * Ties a Box2D world to one World and runs its fixed step. Construction registers the system and
 * takes in the bodies and colliders that are already active; destruction cuts the components'
 * pointers back to it. A list of live instances lets a World find its 2D physics.
 */
#include "platform/physics2d/physics2d_world.h"

#include "platform/physics2d/physics2d_internal.h"

namespace qz {

using namespace physics2d_detail;

namespace {

std::vector<Physics2DWorld*>& liveWorlds() {
  static std::vector<Physics2DWorld*> worlds;
  return worlds;
}

}  // namespace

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
  // The components can outlive this world: with `world_` null, their later onDisable or onDestroy
  // does not call back into it.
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

// ---------------------------------------------------------------- stepping

void Physics2DWorld::fixedStep(World&, float dt) { simulate(dt); }

void Physics2DWorld::simulate(float dt) {
  Impl& im = *impl_;
  // Must come first: it builds missing bodies, and holdForStep uses each `body_` unchecked.
  syncTransforms();
  const Impl::Holds holds = im.holdForStep(dt);
  im.step(dt);
  // Before writeBack, so the transforms receive the frozen axes' restored positions. writeBack
  // then records each pose, which keeps the next sync from taking the step's own motion for a
  // teleport.
  im.release(holds);
  im.writeBack();
  dispatchChanges(im.touchingPairs());
}

}  // namespace qz
