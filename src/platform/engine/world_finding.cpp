// Finding objects by path, name and tag.
#include "platform/engine/world.h"

namespace qz {

namespace {
// For "A/B" the object must be named B and its parent A, with anything above A. For "/A/B" the
// last step leaves an empty path, and A must then have no parent.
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
  // Neither form names an object; without this check both could match one whose name is empty.
  if (path.empty() || path == "/") return nullptr;
  // Active scene first, then the persistent one.
  for (int pass = 0; pass < 2; ++pass)
    for (const auto& o : objects_) {
      // Pass 0 skips objects of the persistent scene and pass 1 skips all others, so a persistent
      // object is returned only when no other matches.
      if (o->destroyRequested_ || (pass == 0) != (o->scene_ != persistent_)) continue;
      if (!includeInactive && !o->activeInHierarchy_) continue;
      if (matchesPathSuffix(o->transform_, path, anchored)) return o.get();
    }
  return nullptr;
}

// A plain name is a path of one part, so it matches at any depth.
GameObject* World::find(std::string_view nameOrPath) const { return findByPath(nameOrPath, false); }

// With several matches, the one earliest in objects_ wins.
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

}  // namespace qz
