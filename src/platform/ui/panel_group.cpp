/*
 * Answers opacity, interaction and pointer questions by walking from an object up to its root
 * through the enabled groups on the way. The three queries share that walk and differ in what they
 * gather and when they stop.
 */
#include "platform/ui/panel_group.h"

#include "platform/engine/game_object.h"
#include "platform/reflect/reflect.h"

namespace qz {

QZ_DESCRIBE(PanelGroup) {
  t.field("alpha", &PanelGroup::alpha);
  t.field("interactable", &PanelGroup::interactable);
  t.field("blocksRaycasts", &PanelGroup::blocksRaycasts);
  t.field("ignoreParentGroups", &PanelGroup::ignoreParentGroups);
}

namespace {

// Visits the enabled groups that govern the object, nearest first, until `visit` returns
// false or a group ignores its parents.
template <typename F>
void forEachGroup(const GameObject& object, F&& visit) {
  for (const Transform* t = &object.transform(); t; t = t->parent()) {
    bool stop = false;
    for (const PanelGroup* g : t->gameObject().getComponents<PanelGroup>()) {
      // A disabled group is skipped whole, so its ignoreParentGroups does not end the walk either.
      if (!g->enabled()) continue;
      if (!visit(*g)) return;
      // Stopping waits until the other groups on the same object have been visited.
      stop = stop || g->ignoreParentGroups;
    }
    if (stop) return;
  }
}

}  // namespace

float PanelGroup::effectiveAlpha(const GameObject& object) {
  float a = 1.f;
  forEachGroup(object, [&](const PanelGroup& g) {
    // Each alpha is clamped before multiplying: 2 and 0.5 give 0.5, not 1.
    a *= Mathf::clamp01(g.alpha);
    return true;
  });
  return a;
}

const PanelGroup* PanelGroup::blockingInteraction(const GameObject& object) {
  const PanelGroup* found = nullptr;
  forEachGroup(object, [&](const PanelGroup& g) {
    if (!g.interactable) found = &g;
    return found == nullptr;
  });
  return found;
}

bool PanelGroup::takesPointer(const GameObject& object) {
  bool takes = true;
  forEachGroup(object, [&](const PanelGroup& g) {
    takes = g.blocksRaycasts;
    return takes;
  });
  return takes;
}

}  // namespace qz
