/*
 * Duplicates a live object and its descendants inside one world build. It flattens the tree into a
 * list, writes each component's fields to JSON, creates the new objects and components, reads the
 * fields back into them and assigns the references last, since a reference may point at an object
 * further down the list. The stages share one indexing, object i and then component k, so the
 * flattened list, the written fields, the copies and their components must stay parallel.
 */
#include <fmt/format.h>

#include "platform/engine/game_object.h"
#include "platform/engine/world.h"
#include "platform/scene_io/asset_library.h"
#include "platform/services/log.h"

namespace qz {

using nlohmann::json;

namespace {
// A parent is appended before its children, so its index is the smaller one: A with children B and
// C gives A, B, C with parents -1, 0, 0. The creation loop depends on this order.
void collect(const GameObject& o, int parent, std::vector<const GameObject*>& out, std::vector<int>& parents) {
  const int id = int(out.size());
  out.push_back(&o);
  parents.push_back(parent);
  for (const Transform* ch : o.transform().children())
    if (!ch->gameObject().destroyRequested()) collect(ch->gameObject(), id, out, parents);
}
}  // namespace

// Every field goes through its codec, the same path scene files take, so a copy holds exactly
// what a scene file could have said; references become handles the reader maps back.
GameObject* copyObjectTree(World& world, const GameObject& original, Scene& scene, Transform* parent,
                           AssetSource* assets) {
  std::vector<const GameObject*> tree;
  std::vector<int> parents;
  collect(original, -1, tree, parents);

  FieldWriter writer;
  // Must come before the first field is written. The order of this list is what handleObject
  // counts in when the references are assigned.
  writer.beginCopy(tree);
  // fields[object][component]: the written values, null for a component that cannot be copied.
  std::vector<std::vector<json>> fields(tree.size());
  for (size_t i = 0; i < tree.size(); ++i) {
    for (const auto& c : tree[i]->components()) {
      const TypeInfo& type = c->typeInfo();
      json values = json::object();
      if (!type.create) {
        Log::warning("copy of {}: its {} component cannot be created, so the copy goes without it",
                     tree[i]->transform().path(), type.name);
        // Null marks the gap and keeps index k in step with the original's components. An empty
        // object would instead mean a component that can be created and has no fields.
        values = nullptr;
      } else {
        for (const FieldInfo& f : type.fields) f.write(*c, values[f.name], writer);
      }
      fields[i].push_back(std::move(values));
    }
  }

  world.beginBuild();
  std::vector<GameObject*> copies(tree.size(), nullptr);
  std::vector<std::vector<Component*>> components(tree.size());
  for (size_t i = 0; i < tree.size(); ++i) {
    const GameObject& from = *tree[i];
    // The parent's copy already exists, because parents[i] is smaller than i. Only the original
    // has -1 and goes under the given parent.
    Transform* p = parents[i] >= 0 ? &copies[size_t(parents[i])]->transform() : parent;
    GameObject* o = world.createObjectInScene(from.name(), scene, p);
    o->setTag(from.tag());
    o->setLayer(from.layer());
    const Transform& t = from.transform();
    if (i == 0 && !parent) {
      // A copy at the top of the scene stands where the original stands.
      o->transform().setLocalPosition(t.position());
      o->transform().setLocalRotation(t.rotation());
    } else {
      o->transform().setLocalPosition(t.localPosition());
      o->transform().setLocalRotation(t.localRotation());
    }
    o->transform().setLocalScale(t.localScale());
    if (!from.activeSelf()) o->setActive(false);
    const auto& originals = from.components();
    for (size_t k = 0; k < originals.size(); ++k) {
      // A skipped component still takes its slot as a null pointer, so that handleComponent
      // indexes the right entry later.
      Component* c = fields[i][k].is_null() ? nullptr : o->addComponent(originals[k]->typeInfo());
      if (c && !originals[k]->enabled()) c->setEnabled(false);
      components[i].push_back(c);
    }
    copies[i] = o;
  }

  FieldReader reader("copy of " + original.transform().path(), assets);
  reader.setAcceptHandles(true);
  for (size_t i = 0; i < tree.size(); ++i) {
    reader.setObject(copies[i]->transform().path(), int(i));
    for (size_t k = 0; k < components[i].size(); ++k) {
      Component* c = components[i][k];
      if (!c) continue;
      for (const FieldInfo& f : c->typeInfo().fields) {
        const auto v = fields[i][k].find(f.name);
        if (v == fields[i][k].end()) continue;
        reader.setField(c->typeInfo().name, f.name);
        if (!f.read(*c, *v, reader)) {
          Log::error("{}", reader.error());
          // One refused field does not stop the copy. The error is cleared so that the next field
          // starts without it.
          reader.clearError();
        }
      }
    }
  }
  for (const RefFixup& f : reader.fixups()) {
    GameObject* target = nullptr;
    Component* component = nullptr;
    if (f.handleObject >= 0 && size_t(f.handleObject) < copies.size()) {
      target = copies[size_t(f.handleObject)];
      const auto& list = components[size_t(f.handleObject)];
      if (f.handleComponent >= 0 && size_t(f.handleComponent) < list.size()) component = list[size_t(f.handleComponent)];
    } else if (f.handleExternal >= 0) {
      target = writer.externalObject(f.handleExternal);
      component = writer.externalComponent(f.handleExternal);
    } else {
      Log::error("{}: a copy cannot follow the path \"{}\"", f.where, f.path);
      continue;
    }
    // A component that does not match is dropped, but the assignment still runs with the target
    // object and a null component.
    if (f.matches && (!component || !f.matches(*component, component->typeInfo()))) component = nullptr;
    f.assign(target, component);
  }
  world.endBuild();
  // The original was collected first, so the front entry is its copy, and the list has at least
  // that one.
  return copies.front();
}

}  // namespace qz
