// Objects: creating them (alone, as built trees, as copies), destroying them at the end of the
// frame, and moving them into the persistent scene.
#include "platform/engine/world.h"

#include <algorithm>

#include "platform/services/log.h"

namespace qz {

// ---------------------------------------------------------------- creating

GameObject* World::createObjectInScene(std::string name, Scene& scene, Transform* parent) {
  ++structureVersion_;
  auto o = std::make_unique<GameObject>(*this, std::move(name));
  GameObject* raw = o.get();
  // A parent's scene takes precedence over the scene argument, which keeps a tree within one
  // scene.
  raw->scene_ = parent ? parent->owner_->scene_ : &scene;
  objects_.push_back(std::move(o));
  if (parent) {
    raw->transform_.parent_ = parent;
    parent->children_.push_back(&raw->transform_);
  }
  // While building_ is set, componentAttached returns early, so no callback runs on a half-built
  // tree. endBuild finds the object through built_.
  if (buildDepth_ > 0) {
    raw->building_ = true;
    built_.push_back(raw);
  } else {
    // The flag can be set directly, without setActiveRecursive, because the new object has no
    // components to call back yet.
    raw->activeInHierarchy_ = raw->activeSelf_ && (!parent || parent->owner_->activeInHierarchy_);
  }
  return raw;
}

GameObject* World::createObject(std::string name, Transform* parent) {
  return createObjectInScene(std::move(name), *activeScene_, parent);
}

void World::beginBuild() { ++buildDepth_; }

// Builds nest: with depth 2 the inner call only lowers it to 1, and the outermost call activates
// everything collected. A call without a matching beginBuild is ignored.
void World::endBuild() {
  if (buildDepth_ == 0 || --buildDepth_ > 0) return;
  ++structureVersion_;
  std::vector<GameObject*> built;
  // Emptying built_ before any callback runs lets an awake() start a build of its own without
  // mixing the two sets.
  built.swap(built_);
  // The roots of what was built: objects whose parent was not built with them.
  std::vector<GameObject*> roots;
  // This test needs the building_ flags of the parents, so the roots must be picked before the
  // next loop clears them.
  for (GameObject* o : built)
    if (Transform* p = o->transform_.parent_; !p || !p->owner_->building_) roots.push_back(o);
  // Every flag is cleared before the first activation, since setActiveRecursive treats an object
  // still being built as inactive.
  for (GameObject* o : built) o->building_ = false;
  for (GameObject* o : roots) {
    Transform* p = o->transform_.parent_;
    setActiveRecursive(*o, p ? p->owner_->activeInHierarchy_ : true);
  }
}

GameObject* World::instantiate(const TemplateAsset& asset, Transform* parent) {
  beginBuild();
  GameObject* root = asset.build(*this, *activeScene_, parent);
  endBuild();
  return root;
}

GameObject* World::instantiate(const TemplateAsset& asset, const Vector3& position, const Quaternion& rotation,
                               Transform* parent) {
  beginBuild();
  GameObject* root = asset.build(*this, *activeScene_, parent);
  // Placed before endBuild, so awake() and onEnable() already see the final position and rotation.
  if (root) root->transform_.setPositionAndRotation(position, rotation);
  endBuild();
  return root;
}

GameObject* World::instantiate(const GameObject& original, Transform* parent) {
  if (!cloner_) {
    Log::error("cannot copy '{}': no object copier is installed", original.transform().path());
    return nullptr;
  }
  beginBuild();
  GameObject* copy = cloner_(*this, original, *activeScene_, parent);
  endBuild();
  return copy;
}

GameObject* World::instantiate(const GameObject& original, const Vector3& position, const Quaternion& rotation,
                               Transform* parent) {
  // The overload without a position reports the missing copier and returns null.
  if (!cloner_) return instantiate(original, parent);
  beginBuild();
  GameObject* copy = cloner_(*this, original, *activeScene_, parent);
  if (copy) copy->transform_.setPositionAndRotation(position, rotation);
  endBuild();
  return copy;
}

// ---------------------------------------------------------------- destroying

void World::destroy(GameObject* object, float delay) {
  if (!object || object->destroyRequested_) return;
  // A delayed request leaves the object unmarked, so it can still be found, and destroyed earlier,
  // until the time comes.
  if (delay > 0.f) {
    delayedDestroys_.push_back({object, nullptr, time_ + delay});
    return;
  }
  // The mark hides the object from the find functions at once and stops it from being queued
  // twice; callbacks and removal wait for processDestroys.
  object->destroyRequested_ = true;
  destroyQueue_.push_back(object);
}

void World::destroy(Component* component, float delay) {
  if (!component || component->destroying_) return;
  if (delay > 0.f) {
    delayedDestroys_.push_back({nullptr, component, time_ + delay});
    return;
  }
  // Nothing is marked here, so a component can be queued twice; processDestroys skips the repeat.
  componentDestroyQueue_.push_back(component);
}

void World::destroyAllObjects() {
  makeCurrent();
  std::vector<GameObject*> roots;
  for (auto& o : objects_)
    if (!o->transform_.parent_ && o->alive()) roots.push_back(o.get());
  for (GameObject* r : roots) destroyNow(*r);
  processDestroys();
}

void World::dontDestroyOnLoad(GameObject* object) {
  if (!object) return;
  if (object->transform_.parent_) {
    Log::warning("'{}' survives scene loads only as a root object; moving its root",
                 object->transform_.path());
    object = &object->transform_.root().gameObject();
  }
  std::vector<GameObject*> tree;
  // Collected from the root found above, so the whole tree changes scene together and
  // replaceScene, which picks roots, spares all of it.
  collectTree(*object, tree);
  for (GameObject* g : tree) g->scene_ = persistent_;
}

// Runs in two stages: callbacks and marking in the loop, then the freeing of memory. Pointers to
// destroyed objects therefore stay usable for the callbacks in between.
void World::processDestroys() {
  queueDueDestroys();
  // Destroy callbacks may destroy more; keep going until nothing is left.
  while (!destroyQueue_.empty() || !componentDestroyQueue_.empty()) {
    std::vector<Component*> comps;
    // The queue is swapped out because onDisable() and onDestroy() may append to it; those
    // additions are handled in the next round.
    comps.swap(componentDestroyQueue_);
    for (Component* c : comps) {
      if (!c->alive() || c->destroying_) continue;
      destroyComponentNow(*c);
      c->markDead();
    }
    std::vector<GameObject*> queue;
    queue.swap(destroyQueue_);
    for (GameObject* o : queue)
      if (o->alive()) destroyNow(*o);
  }
  if (!listsDirty_) return;
  // Must come before the erasing below: compactLists reads destroying_ through the raw pointers in
  // the per-frame lists, and those components are about to be freed.
  compactLists();
  std::erase_if(objects_, [](const std::unique_ptr<GameObject>& o) { return !o->alive(); });
  for (auto& o : objects_)
    std::erase_if(o->components_, [](const std::unique_ptr<Component>& c) { return c->destroying_; });
}

void World::queueDueDestroys() {
  for (auto& d : delayedDestroys_) {
    if (time_ < d.at) continue;
    if (GameObject* o = d.object.get())
      destroy(o);
    else if (Component* c = d.component.get())
      destroy(c);
    // A negative time marks the entry as handled, also when its target is already gone, and the
    // erase below removes it.
    d.at = -1.f;
  }
  std::erase_if(delayedDestroys_, [](const DelayedDestroy& d) { return d.at < 0.f; });
}

// Callback order is onDisable(), then onDestroy(), each only where its counterpart applies: a
// component that was not active gets no onDisable(), and one that never awoke gets no onDestroy().
void World::destroyComponentNow(Component& c) {
  if (c.destroying_) return;
  if (c.activeAndEnabled_) {
    c.activeAndEnabled_ = false;
    c.refreshTicking();
    stopRoutines(c);
    c.onDisable();
  }
  // Set before onDestroy(), so a nested call returns at the top, and startRoutine and invoke
  // refuse this component from here on.
  c.destroying_ = true;
  c.refreshTicking();
  ++structureVersion_;
  if (c.awoken_ && (c.type_->callbacks & kOnPointer)) --pointerListeners_;
  if (c.awoken_) c.onDestroy();
  // Catches routines that onDisable() started after the earlier stop, and those of a component
  // that was not active and enabled.
  stopRoutines(c);
  cancelInvoke(c, {});
  listsDirty_ = true;
}

// Tears down the object with all its descendants, but frees nothing: the objects stay in objects_
// until processDestroys erases the dead ones.
void World::destroyNow(GameObject& o) {
  std::vector<GameObject*> tree;
  collectTree(o, tree);
  // The whole tree is marked before any callback, so searches made by the callbacks no longer
  // return its members.
  for (GameObject* g : tree) g->destroyRequested_ = true;
  // Inactive callbacks first (parents before children), then the destroy callbacks.
  if (o.activeInHierarchy_) {
    o.activeSelf_ = false;
    setActiveRecursive(o, false);
  }
  for (GameObject* g : tree) {
    for (size_t i = 0; i < g->components_.size(); ++i) destroyComponentNow(*g->components_[i]);
    for (WorldSystem* s : systems_) s->onObjectDestroyed(*this, *g);
  }
  // Only the top object is unlinked from outside; the links within the tree go away together with
  // its members.
  if (Transform* p = o.transform_.parent_) std::erase(p->children_, &o.transform_);
  o.transform_.parent_ = nullptr;
  // Marked dead only after every callback and system hook has run for the whole tree.
  for (GameObject* g : tree) g->markDead();
  ++structureVersion_;
  listsDirty_ = true;
}

// Lists parents before their children, the order in which destroyNow then runs the destroy
// callbacks.
void World::collectTree(GameObject& o, std::vector<GameObject*>& out) {
  out.push_back(&o);
  for (Transform* ch : o.transform_.children_) collectTree(*ch->owner_, out);
}

}  // namespace qz
