#pragma once
// The components of one type that are enabled in each world, in the order they were enabled,
// so the animation pass visits only those. Removal leaves a null slot: a pass may walk the list
// while callbacks enable and disable others; compact() runs after the pass.
#include <algorithm>
#include <unordered_map>
#include <vector>

namespace qz {

class World;

template <typename T>
class EnabledList {
 public:
  static void add(const World* world, T* c) { lists()[world].push_back(c); }
  static void remove(const World* world, T* c) {
    auto it = lists().find(world);
    if (it == lists().end()) return;
    for (T*& p : it->second)
      if (p == c) p = nullptr;
  }
  // nullptr when nothing is enabled there.
  static std::vector<T*>* of(const World* world) {
    auto it = lists().find(world);
    return it == lists().end() ? nullptr : &it->second;
  }
  static void compact(const World* world) {
    auto it = lists().find(world);
    if (it == lists().end()) return;
    std::erase(it->second, nullptr);
    if (it->second.empty()) lists().erase(it);
  }

 private:
  static std::unordered_map<const World*, std::vector<T*>>& lists() {
    static std::unordered_map<const World*, std::vector<T*>> map;
    return map;
  }
};

}  // namespace qz
