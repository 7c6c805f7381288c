#include "platform/engine/world.h"

#include <algorithm>

#include "platform/services/log.h"

namespace qz {

namespace {
World* g_current = nullptr;
}

// A routine waiting to resume, or a delayed call by name. Both live in one list kept in the
// order they were (re)scheduled, which is the order they fire in.
struct World::Timer {
  uint64_t id = 0;
  Component* owner = nullptr;
  bool dead = false;
  bool isRoutine = false;
  // routine
  Handle handle;
  RoutineWait::Kind kind = RoutineWait::Kind::None;
  double due = 0.0;
  int frame = 0;
  std::function<bool()> condition;
  uint64_t parent = 0;        // routine to resume when this one finishes
  uint64_t waitingChild = 0;  // child this routine waits for
  bool executing = false;
  bool stopRequested = false;
  // delayed call
  std::string method;
  const MethodInfo* target = nullptr;
  float repeat = -1.f;
};

// ---------------------------------------------------------------- construction

World::World(WorldOptions options) : options_(options) {
  persistent_ = newScene("DontDestroyOnLoad", -1);
  persistent_->persistent_ = true;
  activeScene_ = newScene("Untitled", -1);
  makeCurrent();
}

void World::destroyAllObjects() {
  makeCurrent();
  std::vector<GameObject*> roots;
  for (auto& o : objects_)
    if (!o->transform_.parent_ && o->alive()) roots.push_back(o.get());
  for (GameObject* r : roots) destroyNow(*r);
  processDestroys();
}

World::~World() {
  // Systems are owned elsewhere and may already be gone.
  systems_.clear();
  destroyAllObjects();
  objects_.clear();
  for (auto& t : timers_)
    if (t && t->isRoutine && t->handle) t->handle.destroy();
  timers_.clear();
  if (g_current == this) g_current = previous_;
}

World* World::current() { return g_current; }

World& World::get() {
  if (!g_current) {
    Log::error("no world exists; engine helpers were used before the engine started");
    std::abort();
  }
  return *g_current;
}

void World::makeCurrent() {
  if (g_current != this) previous_ = g_current;
  g_current = this;
}

Scene* World::newScene(std::string name, int buildIndex) {
  auto s = std::make_unique<Scene>();
  s->world_ = this;
  s->name_ = std::move(name);
  s->buildIndex_ = buildIndex;
  scenes_.push_back(std::move(s));
  return scenes_.back().get();
}

std::vector<GameObject*> Scene::rootObjects() const {
  std::vector<GameObject*> out;
  for (const auto& o : world_->objects())
    if (o->scene() == this && !o->transform().parent() && !o->destroyRequested()) out.push_back(o.get());
  return out;
}

void World::addSystem(WorldSystem* system) {
  if (std::find(systems_.begin(), systems_.end(), system) == systems_.end()) systems_.push_back(system);
}
void World::removeSystem(WorldSystem* system) { std::erase(systems_, system); }

// ---------------------------------------------------------------- frame

void World::frame(float dt) {
  makeCurrent();
  if (dt < 0.f) dt = 0.f;
  ++frameCount_;
  unscaledDeltaTime_ = dt;
  deltaTime_ = std::min(dt, options_.maximumDeltaTime) * timeScale_;
  time_ += deltaTime_;
  unscaledTime_ += dt;
  realtime_ += dt;

  for (WorldSystem* s : systems_) s->beginFrame(*this);
  runFixedSteps();

  runStarts();
  for (size_t i = 0; i < updateList_.size(); ++i) {
    Component* c = updateList_[i];
    if (c && c->activeAndEnabled_ && c->started_ && !c->destroying_) c->update();
  }
  for (WorldSystem* s : systems_) s->afterUpdate(*this);

  runTimers();

  for (size_t i = 0; i < lateList_.size(); ++i) {
    Component* c = lateList_[i];
    if (c && c->activeAndEnabled_ && c->started_ && !c->destroying_) c->lateUpdate();
  }

  inGuiPass_ = true;
  for (size_t i = 0; i < guiList_.size(); ++i) {
    Component* c = guiList_[i];
    if (c && c->activeAndEnabled_ && c->started_ && !c->destroying_) c->onGUI();
  }
  inGuiPass_ = false;
  for (WorldSystem* s : systems_) s->render(*this);

  runEndOfFrame();
  processDestroys();
  applySceneLoad();
  compactLists();
  for (WorldSystem* s : systems_) s->endFrame(*this);
}

void World::runFixedSteps() {
  fixedAccumulator_ += deltaTime_;
  const float step = options_.fixedDeltaTime;
  // A small tolerance keeps 0.02 s frames from losing a step to rounding.
  while (fixedAccumulator_ >= step - 1e-6f) {
    fixedAccumulator_ -= step;
    fixedTime_ += step;
    inFixedStep_ = true;
    for (size_t i = 0; i < fixedList_.size(); ++i) {
      Component* c = fixedList_[i];
      if (c && c->activeAndEnabled_ && c->started_ && !c->destroying_) c->fixedUpdate();
    }
    for (WorldSystem* s : systems_) s->fixedStep(*this, step);
    const size_t count = timers_.size();
    for (size_t i = 0; i < count; ++i) {
      Timer* t = timers_[i].get();
      if (t && !t->dead && t->isRoutine && t->kind == RoutineWait::Kind::FixedStep) resumeRoutine(*t);
    }
    inFixedStep_ = false;
  }
}

void World::runStarts() {
  // Components enabled during a start() get theirs in the same pass.
  for (size_t i = 0; i < pendingStart_.size(); ++i) {
    Component* c = pendingStart_[i];
    if (!c) continue;
    c->startQueued_ = false;
    if (c->started_ || c->destroying_ || !c->activeAndEnabled_) continue;
    c->started_ = true;
    c->start();
  }
  pendingStart_.clear();
}

bool World::routineWaitDone(const Timer& t) const {
  using K = RoutineWait::Kind;
  switch (t.kind) {
    case K::Seconds: return time_ >= t.due;
    case K::RealSeconds: return realtime_ >= t.due;
    case K::NextFrame: return frameCount_ > t.frame;
    case K::Until: return frameCount_ > t.frame && t.condition && t.condition();
    case K::While: return frameCount_ > t.frame && (!t.condition || !t.condition());
    default: return false;  // end of frame, fixed step and children resume elsewhere
  }
}

void World::runTimers() {
  // Only what was scheduled before this step started; rescheduled entries move to the end.
  const size_t count = timers_.size();
  for (size_t i = 0; i < count; ++i) {
    Timer* t = timers_[i].get();
    if (!t || t->dead) continue;
    if (t->isRoutine) {
      if (routineWaitDone(*t)) resumeRoutine(*t);
      continue;
    }
    if (time_ < t->due) continue;
    Component* owner = t->owner;
    const MethodInfo* m = t->target;
    if (t->repeat > 0.f) {
      t->due += t->repeat;
      // Move to the end: it now fires after everything scheduled before it.
      timers_.push_back(std::move(timers_[i]));
    } else {
      t->dead = true;
    }
    m->call(*owner, Arg{});
  }
}

void World::runEndOfFrame() {
  const size_t count = timers_.size();
  for (size_t i = 0; i < count; ++i) {
    Timer* t = timers_[i].get();
    if (t && !t->dead && t->isRoutine && t->kind == RoutineWait::Kind::EndOfFrame) resumeRoutine(*t);
  }
}

// ---------------------------------------------------------------- routines

RoutineHandle World::startRoutine(Component& owner, Routine routine) {
  Handle h = routine.release();
  if (!h) return {};
  if (!owner.gameObject().activeInHierarchy() || owner.destroying_) {
    Log::warning("routine not started: '{}' is inactive", owner.gameObject().transform().path());
    h.destroy();
    return {};
  }
  const uint64_t id = ++nextTimerId_;
  scheduleRoutine(id, &owner, h, 0);
  return RoutineHandle{id};
}

void World::scheduleRoutine(uint64_t id, Component* owner, Handle h, uint64_t parent) {
  auto t = std::make_unique<Timer>();
  t->id = id;
  t->owner = owner;
  t->isRoutine = true;
  t->handle = h;
  t->parent = parent;
  Timer* raw = t.get();
  timers_.push_back(std::move(t));
  resumeRoutine(*raw);
}

void World::resumeRoutine(Timer& t) {
  t.executing = true;
  t.handle.resume();
  t.executing = false;
  if (t.stopRequested || t.handle.done()) {
    finishTimer(t);
    return;
  }
  auto& promise = t.handle.promise();
  t.kind = promise.wait.kind;
  t.condition = std::move(promise.wait.condition);
  t.frame = frameCount_;
  switch (t.kind) {
    case RoutineWait::Kind::Seconds: t.due = time_ + promise.wait.seconds; break;
    case RoutineWait::Kind::RealSeconds: t.due = realtime_ + promise.wait.seconds; break;
    default: break;
  }
  // Move this entry to the end of the list: it is scheduled anew.
  for (auto& slot : timers_)
    if (slot.get() == &t) {
      timers_.push_back(std::move(slot));
      break;
    }
  if (t.kind == RoutineWait::Kind::Child) {
    Handle child = std::exchange(promise.pendingChild, {});
    const uint64_t childId = ++nextTimerId_;
    t.waitingChild = childId;
    scheduleRoutine(childId, t.owner, child, t.id);  // may finish at once and resume us
  }
}

void World::finishTimer(Timer& t) {
  t.dead = true;
  if (!t.isRoutine) return;
  if (t.handle) {
    t.handle.destroy();
    t.handle = {};
  }
  t.condition = nullptr;
  if (t.parent == 0) return;
  for (auto& slot : timers_) {
    Timer* p = slot.get();
    if (p && !p->dead && p->id == t.parent && p->waitingChild == t.id) {
      p->waitingChild = 0;
      resumeRoutine(*p);
      break;
    }
  }
}

void World::stopRoutine(RoutineHandle handle) {
  if (!handle) return;
  for (auto& slot : timers_) {
    Timer* t = slot.get();
    if (!t || t->dead || !t->isRoutine || t->id != handle.id) continue;
    t->parent = 0;
    if (t->executing)
      t->stopRequested = true;
    else
      finishTimer(*t);
    return;
  }
}

void World::stopRoutines(Component& owner) {
  for (size_t i = 0; i < timers_.size(); ++i) {
    Timer* t = timers_[i].get();
    if (!t || t->dead || !t->isRoutine || t->owner != &owner) continue;
    t->parent = 0;
    if (t->executing)
      t->stopRequested = true;
    else
      finishTimer(*t);
  }
}

bool World::routineRunning(RoutineHandle handle) const {
  for (const auto& t : timers_)
    if (t && !t->dead && t->isRoutine && t->id == handle.id) return true;
  return false;
}

// ---------------------------------------------------------------- delayed calls

void World::invoke(Component& owner, std::string_view method, float delay, float repeatRate) {
  if (owner.destroying_) return;
  const MethodInfo* m = owner.typeInfo().method(method);
  if (!m || m->param != ArgKind::None) {
    Log::error("delayed call: {} on '{}' has no method '{}' without arguments", owner.typeName(),
               owner.gameObject().transform().path(), method);
    return;
  }
  auto t = std::make_unique<Timer>();
  t->id = ++nextTimerId_;
  t->owner = &owner;
  t->method = std::string(method);
  t->target = m;
  t->due = time_ + std::max(0.f, delay);
  t->repeat = repeatRate;
  timers_.push_back(std::move(t));
}

void World::cancelInvoke(Component& owner, std::string_view method) {
  for (auto& t : timers_)
    if (t && !t->dead && !t->isRoutine && t->owner == &owner && (method.empty() || t->method == method))
      t->dead = true;
}

bool World::isInvoking(const Component& owner, std::string_view method) const {
  for (const auto& t : timers_)
    if (t && !t->dead && !t->isRoutine && t->owner == &owner && (method.empty() || t->method == method))
      return true;
  return false;
}

size_t World::scheduledCount() const {
  size_t n = 0;
  for (const auto& t : timers_) n += t && !t->dead;
  return n;
}

// ---------------------------------------------------------------- activation

void World::componentAttached(Component& c) {
  GameObject& o = *c.owner_;
  if (o.building_ || !o.activeInHierarchy_) return;
  if (!c.awoken_) {
    c.awoken_ = true;
    const uint32_t cb = c.type_->callbacks;
    if (cb & kUpdate) updateList_.push_back(&c);
    if (cb & kFixedUpdate) fixedList_.push_back(&c);
    if (cb & kLateUpdate) lateList_.push_back(&c);
    if (cb & kOnGUI) guiList_.push_back(&c);
    if (cb & kOnAnimatorIK) ikList_.push_back(&c);
    c.awake();
  }
  if (c.enabled_ && !c.activeAndEnabled_ && o.activeInHierarchy_ && !c.destroying_) {
    c.activeAndEnabled_ = true;
    c.onEnable();
    if (!c.started_ && !c.startQueued_) {
      c.startQueued_ = true;
      pendingStart_.push_back(&c);
    }
  }
}

void World::componentEnabledChanged(Component& c) {
  GameObject& o = *c.owner_;
  if (o.building_ || !o.activeInHierarchy_ || c.destroying_) return;
  if (c.enabled_) {
    componentAttached(c);
  } else if (c.activeAndEnabled_) {
    c.activeAndEnabled_ = false;
    c.onDisable();
  }
}

void World::setActiveRecursive(GameObject& o, bool parentActive) {
  const bool now = o.activeSelf_ && parentActive && !o.building_;
  if (now == o.activeInHierarchy_) return;
  o.activeInHierarchy_ = now;
  // Index loops: callbacks may add components or children.
  for (size_t i = 0; i < o.components_.size(); ++i) {
    Component& c = *o.components_[i];
    if (now) {
      componentAttached(c);
    } else if (c.activeAndEnabled_) {
      c.activeAndEnabled_ = false;
      stopRoutines(c);
      c.onDisable();
    }
    if (o.activeInHierarchy_ != now) return;  // a callback flipped this object again
  }
  const std::vector<Transform*> children = o.transform_.children_;
  for (Transform* ch : children) setActiveRecursive(*ch->owner_, o.activeInHierarchy_);
}

void World::reparented(GameObject& o) {
  Transform* p = o.transform_.parent_;
  if (p) {
    std::vector<GameObject*> tree;
    collectTree(o, tree);
    for (GameObject* g : tree) g->scene_ = p->owner_->scene_;
  }
  if (!o.building_) setActiveRecursive(o, p ? p->owner_->activeInHierarchy_ : true);
}

void World::collectTree(GameObject& o, std::vector<GameObject*>& out) {
  out.push_back(&o);
  for (Transform* ch : o.transform_.children_) collectTree(*ch->owner_, out);
}

// ---------------------------------------------------------------- objects

GameObject* World::createObjectInScene(std::string name, Scene& scene, Transform* parent) {
  auto o = std::make_unique<GameObject>(*this, std::move(name));
  GameObject* raw = o.get();
  raw->scene_ = parent ? parent->owner_->scene_ : &scene;
  objects_.push_back(std::move(o));
  if (parent) {
    raw->transform_.parent_ = parent;
    parent->children_.push_back(&raw->transform_);
  }
  if (buildDepth_ > 0) {
    raw->building_ = true;
    built_.push_back(raw);
  } else {
    raw->activeInHierarchy_ = raw->activeSelf_ && (!parent || parent->owner_->activeInHierarchy_);
  }
  return raw;
}

GameObject* World::createObject(std::string name, Transform* parent) {
  return createObjectInScene(std::move(name), *activeScene_, parent);
}

void World::beginBuild() { ++buildDepth_; }

void World::endBuild() {
  if (buildDepth_ == 0 || --buildDepth_ > 0) return;
  std::vector<GameObject*> built;
  built.swap(built_);
  for (GameObject* o : built) o->building_ = false;
  for (GameObject* o : built) {
    Transform* p = o->transform_.parent_;
    if (p && std::find(built.begin(), built.end(), p->owner_) != built.end()) continue;  // not a root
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
  if (!cloner_) return instantiate(original, parent);
  beginBuild();
  GameObject* copy = cloner_(*this, original, *activeScene_, parent);
  if (copy) copy->transform_.setPositionAndRotation(position, rotation);
  endBuild();
  return copy;
}

void World::destroy(GameObject* object, float delay) {
  if (!object || object->destroyRequested_) return;
  if (delay > 0.f) {
    delayedDestroys_.push_back({object, nullptr, time_ + delay});
    return;
  }
  object->destroyRequested_ = true;
  destroyQueue_.push_back(object);
}

void World::destroy(Component* component, float delay) {
  if (!component || component->destroying_) return;
  if (delay > 0.f) {
    delayedDestroys_.push_back({nullptr, component, time_ + delay});
    return;
  }
  componentDestroyQueue_.push_back(component);
}

void World::dontDestroyOnLoad(GameObject* object) {
  if (!object) return;
  if (object->transform_.parent_) {
    Log::warning("'{}' survives scene loads only as a root object; moving its root",
                 object->transform_.path());
    object = &object->transform_.root().gameObject();
  }
  std::vector<GameObject*> tree;
  collectTree(*object, tree);
  for (GameObject* g : tree) g->scene_ = persistent_;
}

void World::destroyComponentNow(Component& c) {
  if (c.destroying_) return;
  if (c.activeAndEnabled_) {
    c.activeAndEnabled_ = false;
    stopRoutines(c);
    c.onDisable();
  }
  c.destroying_ = true;
  if (c.awoken_) c.onDestroy();
  stopRoutines(c);
  cancelInvoke(c, {});
  listsDirty_ = true;
}

void World::destroyNow(GameObject& o) {
  std::vector<GameObject*> tree;
  collectTree(o, tree);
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
  if (Transform* p = o.transform_.parent_) std::erase(p->children_, &o.transform_);
  o.transform_.parent_ = nullptr;
  for (GameObject* g : tree) g->markDead();
  listsDirty_ = true;
}

void World::processDestroys() {
  for (auto& d : delayedDestroys_) {
    if (time_ < d.at) continue;
    if (GameObject* o = d.object.get())
      destroy(o);
    else if (Component* c = d.component.get())
      destroy(c);
    d.at = -1.f;
  }
  std::erase_if(delayedDestroys_, [](const DelayedDestroy& d) { return d.at < 0.f; });

  // Destroy callbacks may destroy more; keep going until nothing is left.
  while (!destroyQueue_.empty() || !componentDestroyQueue_.empty()) {
    std::vector<Component*> comps;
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
  compactLists();
  std::erase_if(objects_, [](const std::unique_ptr<GameObject>& o) { return !o->alive(); });
  for (auto& o : objects_)
    std::erase_if(o->components_, [](const std::unique_ptr<Component>& c) { return c->destroying_; });
}

void World::compactLists() {
  std::erase_if(timers_, [](const std::unique_ptr<Timer>& t) { return !t || t->dead; });
  if (!listsDirty_) return;
  auto gone = [](Component* c) { return c == nullptr || c->destroying_; };
  for (auto* list : {&updateList_, &fixedList_, &lateList_, &guiList_, &ikList_, &pendingStart_})
    std::erase_if(*list, gone);
  listsDirty_ = false;
}

// ---------------------------------------------------------------- finding

namespace {
bool matchesPathSuffix(const Transform& t, std::string_view path, bool anchored) {
  // Walks the path backwards from the object up its parents.
  const Transform* at = &t;
  while (true) {
    const size_t slash = path.rfind('/');
    const std::string_view part = slash == std::string_view::npos ? path : path.substr(slash + 1);
    if (!at || at->gameObject().name() != part) return false;
    if (slash == std::string_view::npos) return !anchored || at->parent() == nullptr;
    path = path.substr(0, slash);
    at = at->parent();
    if (path.empty()) return at == nullptr;  // leading '/': must be a root
  }
}
}  // namespace

GameObject* World::findByPath(std::string_view path, bool includeInactive) const {
  const bool anchored = !path.empty() && path.front() == '/';
  if (path.empty() || path == "/") return nullptr;
  // Active scene first, then the persistent one.
  for (int pass = 0; pass < 2; ++pass)
    for (const auto& o : objects_) {
      if (o->destroyRequested_ || (pass == 0) != (o->scene_ != persistent_)) continue;
      if (!includeInactive && !o->activeInHierarchy_) continue;
      if (matchesPathSuffix(o->transform_, path, anchored)) return o.get();
    }
  return nullptr;
}

GameObject* World::find(std::string_view nameOrPath) const { return findByPath(nameOrPath, false); }

GameObject* World::findWithTag(std::string_view tag) const {
  for (const auto& o : objects_)
    if (!o->destroyRequested_ && o->activeInHierarchy_ && o->tag_ == tag) return o.get();
  return nullptr;
}

std::vector<GameObject*> World::findGameObjectsWithTag(std::string_view tag) const {
  std::vector<GameObject*> out;
  for (const auto& o : objects_)
    if (!o->destroyRequested_ && o->activeInHierarchy_ && o->tag_ == tag) out.push_back(o.get());
  return out;
}

// ---------------------------------------------------------------- scenes

int World::buildIndexOf(std::string_view name) const {
  for (size_t i = 0; i < buildOrder_.size(); ++i)
    if (buildOrder_[i] == name) return int(i);
  return -1;
}

bool World::loadScene(std::string_view name) {
  if (!sceneSource_) {
    Log::error("cannot load scene '{}': no scene source", name);
    return false;
  }
  if (!sceneSource_->prepare(std::string(name))) {
    Log::debug("cannot load scene '{}'", name);  // the source has said why
    return false;
  }
  pendingLoad_ = std::string(name);
  return true;
}

bool World::loadScene(int buildIndex) {
  if (buildIndex < 0 || buildIndex >= int(buildOrder_.size())) {
    Log::error("cannot load scene at build index {}: the build has {} scenes", buildIndex, buildOrder_.size());
    return false;
  }
  return loadScene(buildOrder_[size_t(buildIndex)]);
}

std::shared_ptr<AsyncOperation> World::loadSceneAsync(std::string_view name) {
  auto op = std::make_shared<AsyncOperation>();
  op->sceneName_ = std::string(name);
  op->startedFrame_ = frameCount_;
  asyncLoads_.push_back(op);
  return op;
}

std::shared_ptr<AsyncOperation> World::loadSceneAsync(int buildIndex) {
  if (buildIndex < 0 || buildIndex >= int(buildOrder_.size())) {
    Log::error("cannot load scene at build index {}: the build has {} scenes", buildIndex, buildOrder_.size());
    auto op = std::make_shared<AsyncOperation>();
    op->failed_ = true;
    return op;
  }
  return loadSceneAsync(buildOrder_[size_t(buildIndex)]);
}

bool World::loadSceneNow(std::string_view name) {
  if (!loadScene(name)) return false;
  applySceneLoad();
  compactLists();
  return true;
}

void World::applySceneLoad() {
  // Background loads: prepared in the frame after the request, held at 0.9 until allowed.
  for (auto& op : asyncLoads_) {
    if (op->done_ || op->failed_) continue;
    if (!op->prepared_) {
      if (frameCount_ <= op->startedFrame_) continue;
      if (!sceneSource_ || !sceneSource_->prepare(op->sceneName_)) {
        Log::error("background load of scene '{}' failed", op->sceneName_);
        op->failed_ = true;
        continue;
      }
      op->prepared_ = true;
      op->progress_ = 0.9f;
      continue;  // activation happens at the earliest one frame after reaching 0.9
    }
    if (op->allowSceneActivation && pendingLoad_.empty()) {
      pendingLoad_ = op->sceneName_;
      op->progress_ = 1.f;
      op->done_ = true;
    }
  }
  std::erase_if(asyncLoads_, [](const auto& op) { return op->done_ || op->failed_; });

  if (pendingLoad_.empty()) return;
  const std::string name = std::exchange(pendingLoad_, {});

  // Tear down every object that does not survive loads.
  std::vector<GameObject*> roots;
  for (auto& o : objects_)
    if (o->scene_ != persistent_ && !o->transform_.parent_ && o->alive()) roots.push_back(o.get());
  for (GameObject* r : roots) destroyNow(*r);
  processDestroys();
  std::erase_if(scenes_, [this](const std::unique_ptr<Scene>& s) { return s.get() != persistent_; });

  activeScene_ = newScene(name, buildIndexOf(name));
  beginBuild();
  const bool ok = sceneSource_ && sceneSource_->build(*this, *activeScene_);
  endBuild();
  if (!ok) Log::error("scene '{}' could not be built", name);
  Log::debug("scene loaded: {}", name);
  for (WorldSystem* s : systems_) s->onSceneChanged(*this, *activeScene_);
  sceneLoaded.raise(*activeScene_);
}

// ---------------------------------------------------------------- pause

void World::setApplicationPaused(bool paused) {
  if (paused_ == paused) return;
  paused_ = paused;
  for (size_t i = 0; i < objects_.size(); ++i) {
    GameObject& o = *objects_[i];
    if (!o.activeInHierarchy_ || o.destroyRequested_) continue;
    for (size_t j = 0; j < o.components_.size(); ++j)
      if (o.components_[j]->activeAndEnabled_) o.components_[j]->onApplicationPause(paused);
  }
  for (WorldSystem* s : systems_) s->onApplicationPause(*this, paused);
}

}  // namespace qz
