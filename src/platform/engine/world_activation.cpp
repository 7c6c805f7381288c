// Activation: components get their awake, enable and disable callbacks as their objects become
// active or inactive, and join the per-frame lists they need.
#include "platform/engine/world.h"

namespace qz {

// Also the activation step for existing components: setActiveRecursive and componentEnabledChanged
// both call it. Repeated calls are harmless because awoken_ limits awake() to one run and
// activeAndEnabled_ blocks a second onEnable(). During a build it does nothing; endBuild activates
// the finished tree later.
void World::componentAttached(Component& c) {
  ++structureVersion_;
  GameObject& o = *c.owner_;
  if (o.building_ || !o.activeInHierarchy_) return;
  if (!c.awoken_) {
    c.awoken_ = true;
    const uint32_t cb = c.type_->callbacks;
    // Lists are joined once, with the awake step, and not left on disable; the frame loops skip
    // entries that are not ticking, and compactLists drops them after destruction.
    if (cb & kUpdate) updateList_.push_back(&c);
    if (cb & kFixedUpdate) fixedList_.push_back(&c);
    if (cb & kLateUpdate) lateList_.push_back(&c);
    if (cb & kOnGUI) guiList_.push_back(&c);
    if (cb & kOnAnimatorIK) ikList_.push_back(&c);
    if (cb & kOnPointer) ++pointerListeners_;
    c.awake();
  }
  // The state is read again because awake() may have disabled the component, deactivated its
  // object or destroyed it.
  if (c.enabled_ && !c.activeAndEnabled_ && o.activeInHierarchy_ && !c.destroying_) {
    c.activeAndEnabled_ = true;
    c.refreshTicking();
    c.onEnable();
    if (!c.started_ && !c.startQueued_) {
      c.startQueued_ = true;
      pendingStart_.push_back(&c);
    }
  }
}

void World::componentEnabledChanged(Component& c) {
  ++structureVersion_;
  GameObject& o = *c.owner_;
  if (o.building_ || !o.activeInHierarchy_ || c.destroying_) return;
  if (c.enabled_) {
    componentAttached(c);
  } else if (c.activeAndEnabled_) {
    c.activeAndEnabled_ = false;
    c.refreshTicking();
    c.onDisable();
  }
}

void World::setActiveRecursive(GameObject& o, bool parentActive) {
  const bool now = o.activeSelf_ && parentActive && !o.building_;
  // An unchanged state ends the walk here, so a child that is inactive by its own flag keeps its
  // whole subtree untouched.
  if (now == o.activeInHierarchy_) return;
  ++structureVersion_;
  o.activeInHierarchy_ = now;
  // Index loops: callbacks may add components or children.
  for (size_t i = 0; i < o.components_.size(); ++i) {
    Component& c = *o.components_[i];
    if (now) {
      componentAttached(c);
    } else if (c.activeAndEnabled_) {
      c.activeAndEnabled_ = false;
      c.refreshTicking();
      stopRoutines(c);
      c.onDisable();
    }
    // The nested call has already brought the components and children to the newer state, so
    // continuing would apply a stale one.
    if (o.activeInHierarchy_ != now) return;  // a callback flipped this object again
  }
  const std::vector<Transform*> children = o.transform_.children_;
  for (Transform* ch : children) setActiveRecursive(*ch->owner_, o.activeInHierarchy_);
}

void World::reparented(GameObject& o) {
  ++structureVersion_;
  Transform* p = o.transform_.parent_;
  if (p) {
    std::vector<GameObject*> tree;
    collectTree(o, tree);
    // The whole subtree takes over the new parent's scene; an object moved to the root keeps the
    // scene it had.
    for (GameObject* g : tree) g->scene_ = p->owner_->scene_;
  }
  if (!o.building_) setActiveRecursive(o, p ? p->owner_->activeInHierarchy_ : true);
}

}  // namespace qz
