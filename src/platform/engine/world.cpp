// The world itself: making and ending it, the current world, its systems, application pause.
#include "platform/engine/world.h"

#include <algorithm>
#include <cstdlib>

#include "platform/engine/world_timer.h"
#include "platform/services/log.h"

namespace qz {

namespace {
// Head of a chain of worlds linked through previous_; null while no world is current.
World* g_current = nullptr;
}

World::World(WorldOptions options) : options_(options) {
  persistent_ = newScene("DontDestroyOnLoad", -1);
  persistent_->persistent_ = true;
  activeScene_ = newScene("Untitled", -1);
  makeCurrent();
}

World::~World() {
  // Systems are owned elsewhere and may already be gone.
  systems_.clear();
  // Destroy callbacks run before g_current is handed back below, so in the current world they can
  // still use helpers that go through World::get().
  destroyAllObjects();
  objects_.clear();
  destroyTimers();
  // With world A made first and then B, ending B makes A current again; ending a world that is not
  // current leaves g_current alone.
  if (g_current == this) g_current = previous_;
}

// ---------------------------------------------------------------- the current world

World* World::current() { return g_current; }

World& World::get() {
  if (!g_current) {
    Log::error("no world exists; engine helpers were used before the engine started");
    std::abort();
  }
  return *g_current;
}

void World::makeCurrent() {
  // Without this check a repeated call would make previous_ point at this world itself, and the
  // destructor would then restore the world being destroyed.
  if (g_current != this) previous_ = g_current;
  g_current = this;
}

// ---------------------------------------------------------------- systems

void World::addSystem(WorldSystem* system) {
  if (std::find(systems_.begin(), systems_.end(), system) == systems_.end()) systems_.push_back(system);
}

void World::removeSystem(WorldSystem* system) { std::erase(systems_, system); }

// ---------------------------------------------------------------- pause

void World::setApplicationPaused(bool paused) {
  if (paused_ == paused) return;
  paused_ = paused;
  // Indexing with the size read anew each turn stays valid when a callback creates objects or adds
  // components and the vectors reallocate.
  for (size_t i = 0; i < objects_.size(); ++i) {
    GameObject& o = *objects_[i];
    if (!o.activeInHierarchy_ || o.destroyRequested_) continue;
    for (size_t j = 0; j < o.components_.size(); ++j)
      if (o.components_[j]->activeAndEnabled_) o.components_[j]->onApplicationPause(paused);
  }
  for (WorldSystem* s : systems_) s->onApplicationPause(*this, paused);
}

}  // namespace qz
