/*
 * Writes a world as indented text, grouped by scene: a line per object, then its components and,
 * if asked for, the value of each field. dumpScene finds the scenes and their top objects, and
 * dumpObject walks down from there. An object whose destruction was requested is left out together
 * with everything below it.
 */
#include <algorithm>

#include "platform/engine/game_object.h"
#include "platform/engine/world.h"
#include "platform/scene_io/asset_library.h"

namespace qz {

namespace {
const char* onOff(bool on) { return on ? "on" : "off"; }

template <typename T>
std::string written(const T& value, FieldWriter& w) {
  nlohmann::json out;
  FieldCodec<T>::write(value, out, w);
  return out.dump();
}

// At depth 1 the object line is indented by 2 spaces, the dash of a component by 4 and a field by
// 8.
void dumpObject(const GameObject& o, int depth, const DumpOptions& options, std::string& out) {
  const std::string indent(size_t(depth) * 2, ' ');
  FieldWriter writer;
  out += indent + o.transform().path() + " self=" + onOff(o.activeSelf()) +
         " hierarchy=" + onOff(o.activeInHierarchy());
  if (options.fields) {
    const Transform& t = o.transform();
    out += " tag=" + o.tag() + " layer=" + std::to_string(o.layer()) +
           " position=" + written(t.localPosition(), writer) + " rotation=" + written(t.localRotation(), writer) +
           " scale=" + written(t.localScale(), writer);
  }
  out += "\n";
  for (const auto& c : o.components()) {
    out += indent + "  - " + componentTypeName(c->typeInfo().type) + " enabled=" + onOff(c->enabled()) + "\n";
    if (!options.fields) continue;
    for (const FieldInfo& f : c->typeInfo().fields) {
      nlohmann::json value;
      f.write(*c, value, writer);
      out += indent + "      " + f.name + " = " + value.dump() + "\n";
    }
  }
  for (const Transform* ch : o.transform().children())
    if (!ch->gameObject().destroyRequested()) dumpObject(ch->gameObject(), depth + 1, options, out);
}
}  // namespace

std::string dumpScene(const World& world, const DumpOptions& options) {
  // Scenes in the order their first root appears; the persistent one last.
  std::vector<const Scene*> scenes;
  // Scenes are known only through their objects, so a scene without any is not listed.
  for (const auto& o : world.objects())
    if (o->scene() && std::find(scenes.begin(), scenes.end(), o->scene()) == scenes.end()) scenes.push_back(o->scene());
  // The stable form matters: it keeps the first-seen order within both groups, where a plain
  // partition could shuffle them.
  std::stable_partition(scenes.begin(), scenes.end(), [](const Scene* s) { return !s->persistent(); });

  std::string out;
  for (const Scene* s : scenes) {
    out += "scene \"" + s->name() + "\"" + (s->persistent() ? " (persistent)" : "") + "\n";
    // Only objects without a parent start a dump here, as the recursion reaches the others.
    for (const auto& o : world.objects())
      if (o->scene() == s && !o->transform().parent() && !o->destroyRequested()) dumpObject(*o, 1, options, out);
  }
  return out;
}

}  // namespace qz
