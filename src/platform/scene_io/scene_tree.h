#pragma once
// The prepared form of a scene or template file: every object, component and field value of
// the document (template instances expanded, overrides applied), checked before anything is
// created in the world. Building it cannot meet a bad value, so the game never sees half a scene.
#include <nlohmann/json.hpp>

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/math/quaternion.h"
#include "platform/math/vector3.h"
#include "platform/reflect/field_codec.h"
#include "platform/reflect/type_info.h"

namespace qz {

class AssetLibrary;
class GameObject;
class Scene;
class Transform;
class World;

namespace sceneio {

struct FieldValue {
  const FieldInfo* info = nullptr;
  const nlohmann::json* value = nullptr;
  int scope = -1;  // the document the value was written in (for "/..." paths), from its component's scopeBase
  const std::string* file = nullptr;  // that document's file, for messages
};

struct ComponentSpec {
  const TypeInfo* type = nullptr;
  bool enabled = true;
  // Copied from a template whose check read these very values, none changed since: reading them
  // again gives the same (only its references depend on the tree around it, and are checked again).
  bool checked = false;
  // Copies of a template into a tree move this only and share the values until one changes them.
  int scopeBase = 0;

  const std::vector<FieldValue>& fields() const { return fields_ ? *fields_ : kNoFields; }
  int scopeOf(const FieldValue& v) const { return scopeBase + v.scope; }
  // Sets the field (or adds it), written in document `scope`.
  void set(const FieldValue& value);

 private:
  static inline const std::vector<FieldValue> kNoFields;
  std::shared_ptr<std::vector<FieldValue>> fields_;
};

struct NodeSpec {
  std::string name;
  std::string tag = "Untagged";
  int layer = 0;
  bool active = true;
  Vector3 position{};
  Quaternion rotation{};
  Vector3 scale{1.f, 1.f, 1.f};
  int parent = -1;
  std::vector<int> children;
  std::vector<ComponentSpec> components;
};

// A template's named parameter: one key of an instance that sets fields of the template's
// objects ("label": "Play" sets the Text.text of its Label). Nodes are the template tree's own.
struct ParameterSpec {
  struct Target {
    int node = -1;
    size_t component = 0;
    const FieldInfo* field = nullptr;
  };
  std::string name;
  std::vector<Target> targets;
};

// One document's view of the tree: the objects at its top, which "/Name/..." paths start from.
struct ScopeSpec {
  std::vector<int> roots;
  // Template instances: the name the single root answers to (the template's own root name,
  // even when the instance renames it).
  std::string rootAlias;
};

struct PreparedTree {
  std::string file;  // "scenes/QZ_MainMenu.json"
  std::vector<NodeSpec> nodes;  // parents before children
  std::vector<ScopeSpec> scopes;
  std::vector<int> roots;
  std::shared_ptr<const nlohmann::json> document;
  // Templates whose values and names this tree points into.
  std::vector<std::shared_ptr<const PreparedTree>> uses;
  std::vector<ParameterSpec> parameters;  // templates: what their instances may set by name

  // What checking the file read: every component with its values, and the references still to be
  // pointed at built objects. A scene's one build takes them instead of reading its file again.
  struct Read {
    std::vector<std::unique_ptr<Component>> components;  // node after node, in spec order (see firstComponents)
    std::vector<RefFixup> fixups;
  };
  std::unique_ptr<Read> read;  // scenes, until their build

  // A reference as a template's check met it, for checking it again wherever the template is
  // copied (owner and scope in this tree's numbering; `ref` belongs to the tree that read it).
  struct CheckedRef {
    const RefFixup* ref = nullptr;
    uint32_t pathStart = 0, pathEnd = 0;  // the object path within ref->where, for messages
    int owner = -1;
    int scope = -1;
    int component = 0;  // on the owner
  };
  // Templates: the references their check read, and every reference of their components (theirs
  // and their copies'), by owner and component.
  std::vector<RefFixup> ownRefs;
  std::vector<CheckedRef> refs;
  // Templates still being loaded when this one's check named them in a value: its values hold
  // for copies only while none of them has been refused.
  std::vector<std::string> metLoading;

  // Per node, the index of its first component when the components of all nodes are counted
  // node after node; one more entry at the end, the count of all.
  std::vector<size_t> firstComponents() const;

  std::string pathOf(int node) const;  // "/Root/Child"
  void pathOf(int node, std::string& out) const;  // the same, into `out` (its room reused)
};

// Reads a document into `tree` (objects: an array of objects, or one object for a template,
// named `defaultName` when it has no name, which may declare "parameters") and checks every value
// and reference. false with one message in `error`.
// With `read`, what the check read is kept there for the build (a scene, built once; templates,
// built many times, read their values at each build and keep nothing).
bool prepareObjects(AssetLibrary& assets, const nlohmann::json& objects, bool single, PreparedTree& tree,
                    std::string& error, std::string_view defaultName = {},
                    std::unique_ptr<PreparedTree::Read>* read = nullptr);

// Creates the prepared objects under `parent` (or as roots of `scene`); returns the roots. With
// `read` (from prepareObjects) its components are attached as they are, and values are not read
// again.
std::vector<GameObject*> buildTree(World& world, Scene& scene, Transform* parent, const PreparedTree& tree,
                                   AssetLibrary& assets, std::unique_ptr<PreparedTree::Read> read = nullptr);

}  // namespace sceneio
}  // namespace qz
