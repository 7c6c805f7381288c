/*
 * Passes clicks, toggles, slider moves and typing on to UiSystem by path, which reports a failure
 * through why. Reading text looks the object up itself, so a missing object and one without text
 * give different reasons.
 */
#include "platform/automation/ui_actions.h"

#include "platform/engine/world.h"
#include "platform/ui/ui_system.h"

namespace qz::ui_actions {

bool click(World& world, std::string_view path, std::string& why) { return UiSystem::clickPath(world, path, &why); }

bool toggle(World& world, std::string_view path, bool on, std::string& why) {
  return UiSystem::togglePath(world, path, on, &why);
}

bool slider(World& world, std::string_view path, float value, std::string& why) {
  return UiSystem::sliderPath(world, path, value, &why);
}

bool type(World& world, std::string_view path, const std::string& text, std::string& why) {
  return UiSystem::typePath(world, path, text, &why);
}

bool text(World& world, std::string_view path, std::string& out, std::string& why) {
  GameObject* o = world.findByPath(path);
  if (!o) {
    why = "no object at " + std::string(path);
    return false;
  }
  auto t = UiSystem::textOf(*o);
  if (!t) {
    why = std::string(path) + " has no text label or text entry";
    return false;
  }
  // Written only on success; on failure the caller's string keeps its old content.
  out = *t;
  return true;
}

}  // namespace qz::ui_actions
