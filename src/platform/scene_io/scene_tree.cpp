/*
 * Turns scene and template JSON into a flat tree of node specs, checks its values and references,
 * and builds live objects from it. prepareObjects runs the Loader, which copies in the trees of
 * used templates and applies parameters and overrides; validate then reads the fields into scratch
 * components. buildTree expects a tree that passed this, and creates the objects first, reads
 * values second and assigns references last. Nodes, scopes and components are addressed by index,
 * so copying a template shifts its indices. Field values are pointers into the JSON documents,
 * which must outlive the tree.
 */
#include "platform/scene_io/scene_tree.h"

#include <fmt/format.h>

#include "platform/engine/game_object.h"
#include "platform/engine/world.h"
#include "platform/scene_io/asset_library.h"
#include "platform/scene_io/json_file.h"
#include "platform/services/log.h"

namespace qz::sceneio {

using nlohmann::json;

// The last value given for a field wins. It replaces the earlier one in place, so a field appears
// at most once in the list and keeps the position of its first setting.
void ComponentSpec::set(const FieldValue& value) {
  // Shared with other copies of the template: this one gets its own list first.
  if (!fields_)
    fields_ = std::make_shared<std::vector<FieldValue>>();
  else if (fields_.use_count() > 1)
    fields_ = std::make_shared<std::vector<FieldValue>>(*fields_);
  FieldValue v = value;
  // Stored relative to scopeBase, which lets addInstance move a whole shared list to new scopes by
  // changing the base alone. A value of scope 0 set on a component with base 3 is stored as -3.
  v.scope -= scopeBase;
  for (FieldValue& existing : *fields_)
    if (existing.info == v.info) {
      existing = v;
      return;
    }
  fields_->push_back(v);
}

// Running totals: nodes with 2, 0 and 3 components give 0, 2, 2, 5. Component k of node i then
// sits at first[i] + k in a flat list, and the last entry is the size of that list. A tree without
// nodes gives a single 0.
std::vector<size_t> PreparedTree::firstComponents() const {
  std::vector<size_t> first(nodes.size() + 1);
  for (size_t i = 0; i < nodes.size(); ++i) first[i + 1] = first[i] + nodes[i].components.size();
  return first;
}

std::string PreparedTree::pathOf(int node) const {
  std::string p;
  pathOf(node, p);
  return p;
}

void PreparedTree::pathOf(int node, std::string& out) const {
  // Sized first, then filled from the end: no temporary strings per level.
  size_t length = 0;
  for (int n = node; n >= 0; n = nodes[size_t(n)].parent) length += 1 + nodes[size_t(n)].name.size();
  // A negative node has no names to add up and is written as "/" alone.
  if (length == 0) {
    out.assign(1, '/');
    return;
  }
  out.assign(length, '/');
  // For Bc under A the length is 5. "Bc" goes to position 3, the slash at 2 is already there, and
  // "A" goes to position 1, which gives "/A/Bc".
  for (int n = node; n >= 0; n = nodes[size_t(n)].parent) {
    const std::string& name = nodes[size_t(n)].name;
    length -= name.size();
    out.replace(length, name.size(), name);
    --length;
  }
}

namespace {

// ---------------------------------------------------------------- paths

// The reader's object path, written only when a message or a reference needs it.
void writePath(const void* tree, int node, std::string& out) {
  // Takes the tree and an index, not a pointer to the node, because the node list moves in memory
  // as it grows. The tree itself has to stay alive while a reader holds it.
  static_cast<const PreparedTree*>(tree)->pathOf(node, out);
}

// Siblings may share a name, so a lookup can find several. That is reported apart from finding
// nothing, and a path through such siblings is refused instead of taking the first.
enum class Found { Yes, Dangling, Ambiguous };

// The one child of `node` named `name` (by the tree's names).
Found childNamed(const PreparedTree& t, int node, std::string_view name, int& out) {
  int count = 0;
  for (int c : t.nodes[size_t(node)].children)
    if (t.nodes[size_t(c)].name == name) {
      // `out` is untouched when nothing matches and holds the first match when several do, so
      // callers may use it only after Found::Yes.
      if (count++ == 0) out = c;
    }
  return count == 0 ? Found::Dangling : count == 1 ? Found::Yes : Found::Ambiguous;
}

// A parent of -1 is not enough to tell the top of a document: the top object of a template
// instance can have a parent in the tree that holds it, and is still a root of its own scope.
bool isTopOf(const ScopeSpec& s, int node) {
  for (int r : s.roots)
    if (r == node) return true;
  return false;
}

// Follows a reference path from `owner` within the document `scope`.
Found resolvePath(const PreparedTree& t, int owner, int scope, std::string_view path, int& out, std::string& why) {
  const ScopeSpec& s = t.scopes[size_t(scope)];
  // A path without a leading slash starts at the object holding the reference, so the empty path
  // means that object itself.
  int at = owner;
  std::string_view rest = path;
  // Cuts the first name off `rest`: "A/B" yields "A" and leaves "B", and a last name without a
  // slash leaves `rest` empty, which ends the loop below.
  auto nextSegment = [&rest]() {
    const size_t slash = rest.find('/');
    std::string_view seg = rest.substr(0, slash);
    rest = slash == std::string_view::npos ? std::string_view{} : rest.substr(slash + 1);
    return seg;
  };
  if (!path.empty() && path.front() == '/') {
    rest = path.substr(1);
    const std::string_view top = nextSegment();
    if (top.empty()) {
      why = "a path needs an object name after '/'";
      return Found::Dangling;
    }
    int count = 0;
    for (int r : s.roots) {
      // An instance may rename the template's top object, while paths inside the template still
      // use the name written there. If a template's top object Door is placed as FrontDoor,
      // "/Door/Handle" in the template must still resolve, so the alias is compared and not the
      // node's present name.
      const bool named = s.rootAlias.empty() ? t.nodes[size_t(r)].name == top : s.rootAlias == top;
      if (named && count++ == 0) at = r;
    }
    if (count == 0) {
      why = fmt::format("no object '{}' at the top of the file", top);
      return Found::Dangling;
    }
    if (count > 1) {
      why = fmt::format("{} objects named '{}' at the top of the file", count, top);
      return Found::Ambiguous;
    }
  }
  while (!rest.empty()) {
    const std::string_view seg = nextSegment();
    // Empty segments and "." stay where they are, so "A//B" and "A/./B" both mean "A/B".
    if (seg.empty() || seg == ".") continue;
    if (seg == "..") {
      // The climb stops at the top of the document that wrote the path, even if that object has a
      // parent in the whole tree. Otherwise a template's reference would depend on where it was
      // placed.
      if (isTopOf(s, at) || t.nodes[size_t(at)].parent < 0) {
        why = fmt::format("'..' goes above {}, the top of the file", t.pathOf(at));
        return Found::Dangling;
      }
      at = t.nodes[size_t(at)].parent;
      continue;
    }
    int next = -1;
    const Found f = childNamed(t, at, seg, next);
    if (f == Found::Dangling) {
      why = fmt::format("no object '{}' under {}", seg, t.pathOf(at));
      return f;
    }
    if (f == Found::Ambiguous) {
      why = fmt::format("more than one object named '{}' under {}", seg, t.pathOf(at));
      return f;
    }
    at = next;
  }
  out = at;
  return Found::Yes;
}

// Resolves a reference held by `owner`, written in document `scope`, to a node and (for component
// references) the index of the component. `where()` names it in messages.
template <typename InstanceAt, typename Where>
bool resolveRef(const PreparedTree& t, const RefFixup& f, int owner, int scope, InstanceAt instanceAt, Where where,
                int& node, int& component, std::string& error) {
  std::string why;
  const Found found = resolvePath(t, owner, scope, f.path, node, why);
  if (found != Found::Yes) {
    error = fmt::format("{}: {} reference \"{}\": {}", where(), found == Found::Ambiguous ? "ambiguous" : "dangling",
                        f.path, why);
    return false;
  }
  // -1 stands for a reference to the object itself. A fix-up without `matches` asks for no
  // component and is done here.
  component = -1;
  if (!f.matches) return true;
  const auto& specs = t.nodes[size_t(node)].components;
  // The first component that fits is taken, in list order. The name is compared before instanceAt
  // is called, because during validation that call may have to create an instance.
  for (size_t k = 0; k < specs.size(); ++k) {
    if (!f.componentName.empty() && specs[k].type->name != f.componentName) continue;
    const Component* c = instanceAt(node, k);
    if (c && f.matches(*c, *specs[k].type)) {
      component = int(k);
      return true;
    }
  }
  const std::string wanted = f.componentName.empty() ? componentTypeName(f.wanted) : f.componentName;
  error = fmt::format("{}: reference \"{}\": {} has no {} component", where(), f.path, t.pathOf(node), wanted);
  return false;
}

// A fix-up read in this tree.
template <typename InstanceAt>
bool resolveFixup(const PreparedTree& t, const RefFixup& f, InstanceAt instanceAt, int& node, int& component,
                  std::string& error) {
  return resolveRef(t, f, f.owner, f.scope, instanceAt, [&f]() -> const std::string& { return f.where; }, node,
                    component, error);
}

// ---------------------------------------------------------------- reading documents

constexpr std::string_view kObjectKeys[] = {"name", "tag", "layer", "active", "position", "rotation", "scale",
                                            "components", "children"};
// These names are also closed to parameters: readParameters refuses them, since on an instance a
// parameter is given as a plain key beside these.
constexpr std::string_view kInstanceKeys[] = {"template", "name",     "tag",      "layer",      "active", "position",
                                              "rotation", "scale",    "overrides", "components", "children"};
// readProperties indexes this list with its enum, so the two must keep the same order and length.
constexpr std::string_view kPropertyKeys[] = {"tag", "layer", "active", "position", "rotation", "scale"};
// What an override may give an object besides component fields: its properties, and additions.
constexpr std::string_view kOverrideKeys[] = {"tag",      "layer", "active",     "position",
                                              "rotation", "scale", "components", "children"};

template <size_t N>
bool among(const std::string_view (&list)[N], std::string_view key) {
  for (std::string_view k : list)
    if (k == key) return true;
  return false;
}

template <size_t N>
std::string listOf(const std::string_view (&list)[N]) {
  std::string out;
  for (std::string_view k : list) out += (out.empty() ? "" : ", ") + std::string(k);
  return out;
}

// Works depth first, adding nodes to the tree as it reads. The first failure fills `error` and
// travels up as -1 or false, and nodes already added are not taken back, so a refused tree must
// not be used. The addresses of values and file names passed in are stored in the tree; they
// cannot be temporaries.
class Loader {
 public:
  // `templateDocument`: the document is a template, whose top object may declare parameters.
  Loader(AssetLibrary& assets, PreparedTree& tree, bool templateDocument)
      : assets_(assets), t_(tree), templateDocument_(templateDocument) {}

  std::string error;
  // References of the checked components copied from templates, by owner and component.
  std::vector<PreparedTree::CheckedRef> inherited;

  int newScope() {
    t_.scopes.emplace_back();
    return int(t_.scopes.size()) - 1;
  }

  // Adds one object (or template instance) under `parent`; its index, or -1 when refused.
  // `slot` names it in messages until it has a name ("objects[2]").
  int addObject(const json& obj, int parent, int scope, const std::string& file, const std::string& slot,
                std::string_view defaultName = {}) {
    if (!obj.is_object()) return fail(file, slotPath(parent, slot), "", "expected an object, found " + briefJson(obj));
    const std::string label = displayName(obj, slot);
    if (obj.contains("template")) return addInstance(obj, parent, scope, file, label, defaultName);
    // Keys are checked before the object is linked, so a misspelled key is refused instead of
    // being ignored.
    for (const auto& [key, unused] : obj.items())
      if (!among(kObjectKeys, key) && !declaresParameters(key, parent))
        return fail(file, slotPath(parent, label), key, "unknown key of an object (" + listOf(kObjectKeys) + ")");
    std::string name;
    if (!readName(obj, parent, file, slot, defaultName, name)) return -1;
    NodeSpec node;
    node.name = std::move(name);
    // Linked before its components and children are read. Messages can then use its path, and each
    // parent gets a smaller index than its children, which buildTree needs to find the parent
    // already created.
    const int id = link(std::move(node), parent);
    if (!readProperties(id, obj, file)) return -1;
    if (!addComponents(id, obj, scope, file) || !addChildren(id, obj, scope, file)) return -1;
    return id;
  }

  // The "parameters" of a template's top object `root`: {"name": "Child/Path:Type.field" or [...]}.
  bool readParameters(const json& obj, int root, const std::string& file) {
    // Call this only when the whole top object has been added, as targets are looked up among the
    // finished nodes and components, including those that came from other templates.
    const auto it = obj.find("parameters");
    if (it == obj.end()) return true;
    const std::string path = t_.pathOf(root);
    if (!it->is_object())
      return failed(file, path, "parameters", "expected an object of parameter names, found " + briefJson(*it));
    for (auto p = it->begin(); p != it->end(); ++p) {
      const std::string label = "parameters." + p.key();
      if (among(kInstanceKeys, p.key()))
        return failed(file, path, label,
                      "a parameter cannot be named like a key of an instance (" + listOf(kInstanceKeys) + ")");
      // A single target is treated as a list of one. This list is a temporary copy, which is fine
      // because a target keeps only two indices and a pointer to the field's type information,
      // nothing from the JSON.
      const json targets = p->is_array() ? *p : json::array({*p});
      if (targets.empty()) return failed(file, path, label, "a parameter needs at least one target");
      ParameterSpec spec{p.key(), {}};
      for (const json& target : targets) {
        ParameterSpec::Target out;
        std::string why;
        if (!readTarget(root, target, out, why)) return failed(file, path, label, why);
        spec.targets.push_back(out);
      }
      t_.parameters.push_back(std::move(spec));
    }
    return true;
  }

 private:
  bool declaresParameters(std::string_view key, int parent) const {
    return templateDocument_ && parent < 0 && key == "parameters";
  }

  // "Child/Path:Type.field" below `root`.
  bool readTarget(int root, const json& target, ParameterSpec::Target& out, std::string& why) {
    const std::string form = "a target is \"Child/Path:Type.field\" (\".:Type.field\" for the top object)";
    if (!target.is_string()) {
      why = form + ", found " + briefJson(target);
      return false;
    }
    const std::string& text = target.get_ref<const std::string&>();
    // The last colon separates the path from the type, and the dot is searched only after it, so
    // dots and earlier colons may be part of object names. "Lamp/Bulb:Light.range" splits into
    // "Lamp/Bulb", "Light" and "range". ":Light.range" means the top object, while "Lamp:.range"
    // and "Lamp:Light." are refused.
    const size_t colon = text.rfind(':');
    const size_t dot = colon == std::string::npos ? std::string::npos : text.find('.', colon);
    if (dot == std::string::npos || dot == colon + 1 || dot + 1 == text.size()) {
      why = form + ", found \"" + text + "\"";
      return false;
    }
    if (walkDown(root, std::string_view(text).substr(0, colon), out.node, why) != Found::Yes) return false;
    const std::string typeName = text.substr(colon + 1, dot - colon - 1);
    const std::string fieldName = text.substr(dot + 1);
    const auto& components = t_.nodes[size_t(out.node)].components;
    // With several components of the same type on one object, the target is the first of them.
    for (size_t k = 0; k < components.size(); ++k)
      if (components[k].type->name == typeName) {
        out.component = k;
        out.field = components[k].type->field(fieldName);
        if (out.field) return true;
        why = fmt::format("\"{}\": {} has no field '{}'", text, typeName, fieldName);
        return false;
      }
    why = fmt::format("\"{}\": {} has no {} component", text, t_.pathOf(out.node), typeName);
    return false;
  }

  // Follows child names from `at` ("" and "." stay); `why` says where it stopped.
  Found walkDown(int at, std::string_view path, int& out, std::string& why) const {
    // Only goes down: ".." has no special meaning here and is looked for as a child's name. This
    // keeps parameter targets and overrides inside the template's own tree.
    std::string_view rest = path;
    while (!rest.empty()) {
      const size_t slash = rest.find('/');
      const std::string_view seg = rest.substr(0, slash);
      rest = slash == std::string_view::npos ? std::string_view{} : rest.substr(slash + 1);
      if (seg.empty() || seg == ".") continue;
      int next = -1;
      const Found f = childNamed(t_, at, seg, next);
      if (f != Found::Yes) {
        why = fmt::format("{} '{}' under {}", f == Found::Dangling ? "no object" : "more than one object named", seg,
                          t_.pathOf(at));
        return f;
      }
      at = next;
    }
    out = at;
    return Found::Yes;
  }

  // Sets (or replaces) one field value of a component about to be built.
  static void setField(ComponentSpec& spec, const FieldValue& value) {
    // A template's component counts as checked only while its values are the ones that were
    // checked. Clearing the flag makes validate read the component again and drop the references
    // inherited for it, which may belong to the value replaced here.
    spec.checked = false;
    spec.set(value);
  }

  // Only the first message is kept, so a caller that fails in turn does not hide the cause. The -1
  // lets functions that return a node index end with it directly; `failed` does the same for those
  // returning bool.
  int fail(std::string_view file, std::string_view path, std::string_view field, std::string_view what) {
    if (error.empty())
      error = field.empty() ? fmt::format("{}: {}: {}", file, path, what)
                            : fmt::format("{}: {}: {}: {}", file, path, field, what);
    return -1;
  }
  bool failed(std::string_view file, std::string_view path, std::string_view field, std::string_view what) {
    fail(file, path, field, what);
    return false;
  }
  // What to call an object in messages before it is read: its name, else its template's.
  static std::string displayName(const json& obj, const std::string& slot) {
    for (const char* key : {"name", "template"})
      if (auto it = obj.find(key); it != obj.end() && it->is_string() && !it->get_ref<const std::string&>().empty())
        return it->get<std::string>();
    return slot;
  }
  std::string slotPath(int parent, const std::string& slot) const {
    // Gives "/objects[2]" at the top and "/Room/children[0]" below Room, for objects that are not
    // in the tree yet.
    return (parent >= 0 ? t_.pathOf(parent) : std::string()) + "/" + slot;
  }

  // Growing the list can move the nodes, so a reference to a NodeSpec taken before this call must
  // not be used after it.
  int link(NodeSpec node, int parent) {
    const int id = int(t_.nodes.size());
    node.parent = parent;
    t_.nodes.push_back(std::move(node));
    if (parent >= 0)
      t_.nodes[size_t(parent)].children.push_back(id);
    else
      t_.roots.push_back(id);
    return id;
  }

  bool readName(const json& obj, int parent, const std::string& file, const std::string& slot,
                std::string_view defaultName, std::string& out) {
    const auto it = obj.find("name");
    if (it == obj.end()) {
      // The default name steps in only when the key is absent. A name that is empty or not a
      // string is refused even if there is a default.
      if (defaultName.empty()) return failed(file, slotPath(parent, slot), "name", "an object needs a name");
      out = std::string(defaultName);
      return true;
    }
    if (!it->is_string() || it->get_ref<const std::string&>().empty())
      return failed(file, slotPath(parent, slot), "name", "expected a name, found " + briefJson(*it));
    out = it->get<std::string>();
    if (out.find('/') != std::string::npos)
      return failed(file, slotPath(parent, slot), "name", "object names cannot hold '/' (it separates paths)");
    return true;
  }

  // tag, layer, active and the local transform; shared by objects, instances and overrides.
  bool readProperties(int id, const json& obj, const std::string& file) {
    // One look at each key, instead of one search per property; read in the fixed order below.
    enum { kTag, kLayer, kActive, kPosition, kRotation, kScale, kCount };
    const json* given[kCount] = {};
    bool any = false;
    for (auto it = obj.begin(); it != obj.end(); ++it) {
      const std::string& key = it.key();
      for (int p = 0; p < kCount; ++p)
        if (key == kPropertyKeys[p]) {
          given[p] = &*it;
          any = true;
          break;
        }
    }
    // Returning here leaves the values the node already has, which for an instance or an override
    // are the template's.
    if (!any) return true;
    NodeSpec& n = t_.nodes[size_t(id)];
    // One reader for every object: its strings keep their room from one object to the next.
    FieldReader& r = props_;
    // The reader is shared, so the file and the object path must be set anew as well, or a message
    // would name the previous object.
    r.clearError();
    r.setFile(file);
    r.setObject(writePath, &t_, id);
    if (const json* v = given[kTag]) {
      r.setField("tag");
      if (!FieldCodec<std::string>::read(n.tag, *v, r)) return take(r);
      if (!assets_.isTag(n.tag)) {
        r.fail("unknown tag '" + n.tag + "' (tags are listed in project.json)");
        return take(r);
      }
    }
    if (const json* v = given[kLayer]) {
      r.setField("layer");
      // A layer is given either by name, looked up in the library, or as a number from 0 to 31.
      if (v->is_string()) {
        n.layer = assets_.layerFromName(v->get_ref<const std::string&>());
        if (n.layer < 0) {
          r.fail("unknown layer '" + v->get<std::string>() + "' (layers are named in project.json)");
          return take(r);
        }
      } else if (!FieldCodec<int>::read(n.layer, *v, r)) {
        return take(r);
      } else if (n.layer < 0 || n.layer > 31) {
        r.fail("layers are 0..31, found " + std::to_string(n.layer));
        return take(r);
      }
    }
    if (const json* v = given[kActive]) {
      r.setField("active");
      if (!FieldCodec<bool>::read(n.active, *v, r)) return take(r);
    }
    if (const json* v = given[kPosition]) {
      r.setField("position");
      if (!FieldCodec<Vector3>::read(n.position, *v, r)) return take(r);
    }
    if (const json* v = given[kRotation]) {
      r.setField("rotation");
      if (!FieldCodec<Quaternion>::read(n.rotation, *v, r)) return take(r);
    }
    if (const json* v = given[kScale]) {
      r.setField("scale");
      if (!FieldCodec<Vector3>::read(n.scale, *v, r)) return take(r);
    }
    return true;
  }
  bool take(const FieldReader& r) {
    if (error.empty()) error = r.error();
    return false;
  }

  bool addComponents(int id, const json& obj, int scope, const std::string& file) {
    const auto it = obj.find("components");
    if (it == obj.end()) return true;
    if (!it->is_array()) return failed(file, t_.pathOf(id), "components", "expected an array, found " + briefJson(*it));
    for (size_t i = 0; i < it->size(); ++i)
      if (!addComponent(id, (*it)[i], scope, file, i)) return false;
    return true;
  }

  bool addComponent(int id, const json& c, int scope, const std::string& file, size_t index) {
    // The object's path and the slot only go into messages: made when one is written.
    const auto path = [&] { return t_.pathOf(id); };
    const auto slot = [&] { return fmt::format("components[{}]", index); };
    if (!c.is_object()) return failed(file, path(), slot(), "expected a component object, found " + briefJson(c));
    const auto typeIt = c.find("type");
    if (typeIt == c.end() || !typeIt->is_string())
      return failed(file, path(), slot() + ".type", "a component needs a \"type\" name");
    const std::string& typeName = typeIt->get_ref<const std::string&>();
    const TypeInfo* type = TypeRegistry::instance().find(typeName);
    if (!type) return failed(file, path(), slot() + ".type", "unknown component type '" + typeName + "'");
    // Refused here so that later steps can call `create` on the type of each component in a tree
    // without testing it.
    if (!type->create)
      return failed(file, path(), slot() + ".type", "component type '" + typeName + "' cannot be created (abstract)");
    ComponentSpec spec;
    spec.type = type;
    for (auto f = c.begin(); f != c.end(); ++f) {
      const std::string& key = f.key();
      if (key == "type") continue;
      if (key == "enabled") {
        if (!f->is_boolean()) return failed(file, path(), typeName + ".enabled", "expected true or false, found " + briefJson(*f));
        spec.enabled = f->get<bool>();
        continue;
      }
      const FieldInfo* info = type->field(key);
      if (!info) return failed(file, path(), typeName + "." + key, "unknown field of " + typeName);
      // The value is only noted here, by address, and validate reads it. The scope goes with it so
      // that a reference in the value is resolved within the document that wrote it.
      spec.set({info, &*f, scope, &file});
    }
    t_.nodes[size_t(id)].components.push_back(std::move(spec));
    return true;
  }

  bool addChildren(int id, const json& obj, int scope, const std::string& file) {
    const auto it = obj.find("children");
    if (it == obj.end()) return true;
    if (!it->is_array()) return failed(file, t_.pathOf(id), "children", "expected an array, found " + briefJson(*it));
    for (size_t i = 0; i < it->size(); ++i)
      if (addObject((*it)[i], id, scope, file, fmt::format("children[{}]", i)) < 0) return false;
    return true;
  }

  int addInstance(const json& obj, int parent, int scope, const std::string& file, const std::string& slot,
                  std::string_view defaultName) {
    // The key must exist, since this operator does not add it on a const value. addObject has
    // tested for it.
    const json& nameJson = obj["template"];
    if (!nameJson.is_string())
      return fail(file, slotPath(parent, slot), "template", "expected a template name, found " + briefJson(nameJson));
    const std::string& templateName = nameJson.get_ref<const std::string&>();
    std::string why;
    std::shared_ptr<const PreparedTree> source = assets_.templateTree(templateName, why);
    if (!source) return fail(file, slotPath(parent, slot), "template", why);
    // Besides the fixed keys, an instance accepts the parameters of its own template, so the
    // template has to be loaded before the keys can be judged.
    for (const auto& [key, unused] : obj.items())
      if (!among(kInstanceKeys, key) && !parameterNamed(*source, key) && !declaresParameters(key, parent))
        return fail(file, slotPath(parent, slot), key,
                    "unknown key of a template instance (" + listOf(kInstanceKeys) + ") or parameter of template '" +
                        templateName + "' (" + parameterList(*source) + ")");
    // Keeps the source alive as long as this tree: the references inherited below are pointers
    // into the source's ownRefs.
    t_.uses.push_back(source);

    // Copy the template's tree; its documents keep their own scopes.
    const int nodeOffset = int(t_.nodes.size());
    // Indices of the source are shifted by what the tree already holds. With 10 nodes and 2 scopes
    // present, the template's node 3 becomes 13 and its scope 0 becomes 2.
    const int scopeOffset = int(t_.scopes.size());
    for (const ScopeSpec& s : source->scopes) {
      ScopeSpec copy = s;
      for (int& r : copy.roots) r += nodeOffset;
      t_.scopes.push_back(std::move(copy));
    }
    // Scope 0 of a template is its own document and node 0 its top object, as prepareObjects
    // creates them first. Scopes of templates nested in it follow and bring their own aliases. The
    // name comes from the source, so a rename further down does not affect it.
    t_.scopes[size_t(scopeOffset)].rootAlias = source->nodes[0].name;
    // Its values were read by its own check; they read the same here unless a template they name
    // has been refused since (it was still loading then).
    bool reuse = true;
    for (const std::string& named : source->metLoading) reuse = reuse && !assets_.templateRefused(named);
    for (size_t k = 0; k < source->nodes.size(); ++k) {
      // The copied components still share their field lists with the source. ComponentSpec::set
      // separates a list when a value is changed.
      NodeSpec copy = source->nodes[k];
      copy.parent = k == 0 ? parent : copy.parent + nodeOffset;
      for (int& c : copy.children) c += nodeOffset;
      for (ComponentSpec& cs : copy.components) {
        cs.checked = reuse;
        cs.scopeBase += scopeOffset;
      }
      t_.nodes.push_back(std::move(copy));
    }
    if (reuse)
      for (PreparedTree::CheckedRef ref : source->refs) {
        ref.owner += nodeOffset;
        ref.scope += scopeOffset;
        // Instances are appended with rising node indices, so this list stays sorted by owner and
        // component. validate walks it once beside the nodes and relies on that order.
        inherited.push_back(ref);
      }
    const int root = nodeOffset;
    if (parent >= 0)
      t_.nodes[size_t(parent)].children.push_back(root);
    else
      t_.roots.push_back(root);

    // Without a name of its own and without a default, the instance keeps the name of the
    // template's top object.
    if (obj.contains("name") || !defaultName.empty()) {
      std::string name;
      if (!readName(obj, parent, file, slot, defaultName, name)) return -1;
      t_.nodes[size_t(root)].name = std::move(name);
    }
    if (!readProperties(root, obj, file)) return -1;
    // Parameters first: an override of the same field is the more specific of the two.
    for (const ParameterSpec& p : source->parameters)
      if (auto it = obj.find(p.name); it != obj.end())
        for (const ParameterSpec::Target& target : p.targets)
          setField(t_.nodes[size_t(nodeOffset + target.node)].components[target.component],
                   {target.field, &*it, scope, &file});
    if (auto it = obj.find("overrides"); it != obj.end()) {
      if (!it->is_object())
        return fail(file, t_.pathOf(root), "overrides", "expected an object of paths, found " + briefJson(*it));
      for (auto o = it->begin(); o != it->end(); ++o)
        if (!applyOverride(root, templateName, o.key(), *o, scope, file)) return -1;
    }
    // Added after the overrides, so no override path can reach these objects, and their names
    // cannot make such a path ambiguous.
    if (!addComponents(root, obj, scope, file) || !addChildren(root, obj, scope, file)) return -1;
    return root;
  }

  bool applyOverride(int root, const std::string& templateName, const std::string& path, const json& ov, int scope,
                     const std::string& file) {
    const std::string label = "overrides[\"" + path + "\"]";
    int at = root;
    std::string why;
    // `at` changes only on success, so the message for a wrong path names the instance's top
    // object.
    if (walkDown(root, path, at, why) != Found::Yes)
      return failed(file, t_.pathOf(root), label, fmt::format("{} (template '{}')", why, templateName));
    if (!ov.is_object())
      return failed(file, t_.pathOf(at), label, "expected an object of overrides, found " + briefJson(ov));
    // Only the properties present in the override are written; the others keep the template's
    // values.
    if (!readProperties(at, ov, file)) return false;
    for (auto it = ov.begin(); it != ov.end(); ++it) {
      const std::string& key = it.key();
      if (among(kOverrideKeys, key)) continue;
      const TypeInfo* type = TypeRegistry::instance().find(key);
      if (!type)
        return failed(file, t_.pathOf(at), label + "." + key,
                      "unknown component type (or key: " + listOf(kOverrideKeys) + ")");
      // Points into the node's component list, which must not grow while it is in use. This is one
      // reason why the components an override adds wait until the loop has ended; they also cannot
      // be mistaken for the template's own.
      ComponentSpec* spec = nullptr;
      for (ComponentSpec& cs : t_.nodes[size_t(at)].components)
        if (cs.type == type) {
          spec = &cs;
          break;
        }
      if (!spec)
        return failed(file, t_.pathOf(at), label + "." + key,
                      fmt::format("the object has no {} component in template '{}'", key, templateName));
      if (!it->is_object())
        return failed(file, t_.pathOf(at), key, "expected an object of fields, found " + briefJson(*it));
      for (auto f = it->begin(); f != it->end(); ++f) {
        if (f.key() == "enabled") {
          if (!f->is_boolean())
            return failed(file, t_.pathOf(at), key + ".enabled", "expected true or false, found " + briefJson(*f));
          // Leaves `checked` as it is: switching a component on or off changes none of the field
          // values that were checked.
          spec->enabled = f->get<bool>();
          continue;
        }
        const FieldInfo* info = type->field(f.key());
        if (!info) return failed(file, t_.pathOf(at), key + "." + f.key(), "unknown field of " + key);
        // The new value carries the scope of the overriding document, so a path in it is followed
        // by that document's names and top objects, although the starting object comes from the
        // template.
        setField(*spec, {info, &*f, scope, &file});
      }
    }
    // Added after the template's own, as an instance adds to its root.
    return addComponents(at, ov, scope, file) && addChildren(at, ov, scope, file);
  }

  static bool parameterNamed(const PreparedTree& source, std::string_view key) {
    for (const ParameterSpec& p : source.parameters)
      if (p.name == key) return true;
    return false;
  }
  static std::string parameterList(const PreparedTree& source) {
    std::string out;
    for (const ParameterSpec& p : source.parameters) out += (out.empty() ? "" : ", ") + p.name;
    return out.empty() ? "it has none" : out;
  }

  AssetLibrary& assets_;
  PreparedTree& t_;
  bool templateDocument_ = false;
  FieldReader props_;  // readProperties' reader, reused
};

// ---------------------------------------------------------------- checking values

// A field the component cannot work without must be given, and not as null or an empty list.
bool checkRequired(const PreparedTree& t, int node, const ComponentSpec& spec, std::string& error) {
  for (const FieldInfo& field : spec.type->fields) {
    if (!field.required) continue;
    const FieldValue* given = nullptr;
    for (const FieldValue& fv : spec.fields())
      if (fv.info->name == field.name) given = &fv;
    // Missing, null, [] and "" all count as not set. 0, false and {} count as given, because only
    // null, arrays and strings are looked at.
    const bool empty = !given || given->value->is_null() || (given->value->is_array() && given->value->empty()) ||
                       (given->value->is_string() && given->value->get_ref<const std::string&>().empty());
    if (!empty) continue;
    error = fmt::format("{}: {}: {}.{}: must be set (the component cannot work without it)",
                        given ? *given->file : t.file, t.pathOf(node), spec.type->name, field.name);
    return false;
  }
  return true;
}

// Reads every field into a scratch instance of its component (never attached to anything), then
// checks every reference against the tree. Components copied unchanged from a checked template
// are not read again (see ComponentSpec::checked): their references, as that check met them, are
// checked against this tree; the build reads their values.
bool validate(AssetLibrary& assets, PreparedTree& t, const std::vector<PreparedTree::CheckedRef>& inherited,
              std::string& error, std::unique_ptr<PreparedTree::Read>* keep) {
  using CheckedRef = PreparedTree::CheckedRef;
  // One list for the components of all nodes: no list per object.
  const std::vector<size_t> first = t.firstComponents();
  // One slot per component, found through `first`. The slots of checked components stay null, and
  // buildTree later tells by this which ones still have to be read.
  std::vector<std::unique_ptr<Component>> scratch(first.back());
  FieldReader r(t.file, &assets);
  // Every reference to check, in the order of the components holding them: read here (index into
  // the reader's fix-ups, with where its object path sits in the message) or inherited.
  struct Check {
    const CheckedRef* inherited = nullptr;
    size_t fixup = 0;  // read here: the reader's fix-up, and where its object path sits in `where`
    uint32_t pathStart = 0, pathEnd = 0;
    int component = 0;
  };
  std::vector<Check> checks;
  size_t next = 0;  // into `inherited`
  for (size_t i = 0; i < t.nodes.size(); ++i) {
    const NodeSpec& n = t.nodes[i];
    if (n.components.empty()) continue;
    r.setObject(writePath, &t, int(i));
    for (size_t k = 0; k < n.components.size(); ++k) {
      const ComponentSpec& spec = n.components[k];
      // True for references of this component and of those before it. If the list holds (4,0),
      // (4,1) and (6,0) and component 0 of node 4 was overridden, (4,0) is passed over without a
      // check, as its fields are read again below, and (4,1) is taken one step later.
      const auto before = [&](const CheckedRef& c) {
        return c.owner < int(i) || (c.owner == int(i) && c.component <= int(k));
      };
      for (; next < inherited.size() && before(inherited[next]); ++next)
        if (spec.checked && inherited[next].owner == int(i) && inherited[next].component == int(k))
          checks.push_back({&inherited[next]});
      if (spec.checked) continue;
      std::unique_ptr<Component> inst = spec.type->create();
      for (const FieldValue& fv : spec.fields()) {
        // One field can add several references or none, so the ones it added are found by
        // comparing the count before and after the read.
        const size_t refsBefore = r.fixups().size();
        r.setFile(*fv.file);
        r.setScope(spec.scopeOf(fv));
        r.setField(spec.type->name, fv.info->name);
        if (!fv.info->read(*inst, *fv.value, r)) {
          error = r.error();
          return false;
        }
        if (r.fixups().size() == refsBefore) continue;
        // "file: /Object/Path: Type.field...": where the path sits, to name a copy's own path.
        const uint32_t pathStart = fv.file->empty() ? 0 : uint32_t(fv.file->size() + 2);
        // For a file name of 6 characters the path starts at 8, after the colon and the space, and
        // "/Room" ends at 13. An empty path is counted as one character.
        const uint32_t pathEnd = pathStart + uint32_t(std::max<size_t>(r.objectPath().size(), 1));
        for (size_t f = refsBefore; f < r.fixups().size(); ++f)
          checks.push_back({nullptr, f, pathStart, pathEnd, int(k)});
      }
      if (!checkRequired(t, int(i), spec, error)) return false;
      scratch[first[i] + k] = std::move(inst);
    }
  }
  // A reference to a component that was not read needs an instance of its type to match against.
  std::vector<size_t> probes;
  // Creates an instance only when a reference asks for one. It is put in the same slot, so further
  // references to that component share it.
  auto instanceAt = [&](int node, size_t k) -> const Component* {
    std::unique_ptr<Component>& c = scratch[first[size_t(node)] + k];
    if (!c) {
      c = t.nodes[size_t(node)].components[k].type->create();
      probes.push_back(first[size_t(node)] + k);
    }
    return c.get();
  };
  for (const Check& c : checks) {
    int node = -1, component = -1;
    // References read here already carry this tree's owner and scope. Inherited ones point to a
    // fix-up shared by all copies of the template, so their shifted owner and scope are kept
    // beside it in the CheckedRef.
    if (!c.inherited) {
      if (!resolveFixup(t, r.fixups()[c.fixup], instanceAt, node, component, error)) return false;
      continue;
    }
    const CheckedRef& ref = *c.inherited;
    std::string where;
    auto whereHere = [&]() -> const std::string& {
      // The stored text names the object as the template's own check saw it. The part from
      // pathStart to pathEnd is exchanged for the path in this tree: "door.json: /Door:
      // Link.target" with 11 and 16 becomes "door.json: /Room/FrontDoor: Link.target".
      const std::string& was = ref.ref->where;
      where = was.substr(0, ref.pathStart) + t.pathOf(ref.owner) + was.substr(ref.pathEnd);
      return where;
    };
    if (!resolveRef(t, *ref.ref, ref.owner, ref.scope, instanceAt, whereHere, node, component, error)) return false;
  }
  // The probes hold default values only. Left in place, they would look like components that had
  // been read, and buildTree would attach them without their fields.
  for (size_t at : probes) scratch[at].reset();
  // The caller goes on to build from these instances. Moving the list moves only the owning
  // pointers, so the fix-ups still refer to the right components. This tree gets no `refs`, which
  // are recorded only when `keep` is null.
  if (keep) {
    *keep = std::make_unique<PreparedTree::Read>(PreparedTree::Read{std::move(scratch), std::move(r.fixups())});
    return true;
  }
  // A template: what its copies check again.
  t.ownRefs = std::move(r.fixups());
  t.refs.reserve(checks.size());
  for (const Check& c : checks) {
    if (c.inherited) {
      t.refs.push_back(*c.inherited);
      continue;
    }
    RefFixup& f = t.ownRefs[c.fixup];
    f.assign = nullptr;  // it pointed into a scratch instance
    // Stores a pointer into ownRefs, so that list must not grow or be replaced from here on.
    t.refs.push_back({&f, c.pathStart, c.pathEnd, f.owner, f.scope, c.component});
  }
  return true;
}

// Reads the values of the tree's built components, those `toRead(node, k)` gives (null: not this one).
template <typename ToRead>
void readValues(const PreparedTree& t, ToRead toRead, FieldReader& r) {
  for (size_t i = 0; i < t.nodes.size(); ++i) {
    const NodeSpec& n = t.nodes[i];
    if (n.components.empty()) continue;
    r.setObject(writePath, &t, int(i));
    for (size_t k = 0; k < n.components.size(); ++k) {
      Component* c = toRead(i, k);
      if (!c) continue;
      const ComponentSpec& spec = n.components[k];
      for (const FieldValue& fv : spec.fields()) {
        // File, scope and field are set for each value, because the values of one component can
        // come from different documents: the template's, and those of the instances that changed
        // it.
        r.setFile(*fv.file);
        r.setScope(spec.scopeOf(fv));
        r.setField(spec.type->name, fv.info->name);
        // A refused value is logged and the remaining ones are still read, since the objects
        // already exist by now.
        if (!fv.info->read(*c, *fv.value, r)) {
          Log::error("{} (while building a checked tree)", r.error());
          r.clearError();
        }
      }
    }
  }
}

}  // namespace

// With `single`, `objects` is one object and the tree is loaded as a template document; otherwise
// it is an array of top objects, and an empty array gives a tree without nodes. When `read` is
// given it receives the instances made by the check, so that one build can use them. After false,
// `tree` may be partly filled.
bool prepareObjects(AssetLibrary& assets, const json& objects, bool single, PreparedTree& tree, std::string& error,
                    std::string_view defaultName, std::unique_ptr<PreparedTree::Read>* read) {
  Loader loader(assets, tree, single);
  const int scope = loader.newScope();
  if (single) {
    // The address of tree.file is stored with the field values, so the tree must stay at the same
    // place in memory from here on.
    const int id = loader.addObject(objects, -1, scope, tree.file, "object", defaultName);
    if (id < 0 || !loader.readParameters(objects, id, tree.file)) {
      error = loader.error;
      return false;
    }
    // The scope is looked up by index again, because instances added in between may have moved the
    // list. The roots can be entered this late since references are not resolved before validate.
    tree.scopes[size_t(scope)].roots.push_back(id);
  } else {
    for (size_t i = 0; i < objects.size(); ++i) {
      const int id = loader.addObject(objects[i], -1, scope, tree.file, fmt::format("objects[{}]", i));
      if (id < 0) {
        error = loader.error;
        return false;
      }
      tree.scopes[size_t(scope)].roots.push_back(id);
    }
  }
  return validate(assets, tree, loader.inherited, error, read);
}

// ---------------------------------------------------------------- building

std::vector<GameObject*> buildTree(World& world, Scene& scene, Transform* parent, const PreparedTree& t,
                                   AssetLibrary& assets, std::unique_ptr<PreparedTree::Read> read) {
  // The tree is only read, so without `read` it can be built any number of times. `read` is used
  // up by a single build, as its instances become part of the objects.
  world.beginBuild();
  std::vector<GameObject*> objects(t.nodes.size(), nullptr);
  const std::vector<size_t> first = t.firstComponents();
  std::vector<Component*> components(first.back(), nullptr);
  // With `read`: the components the check did not read (copied unchanged from a template).
  std::vector<bool> unread;
  for (size_t i = 0; i < t.nodes.size(); ++i) {
    const NodeSpec& n = t.nodes[i];
    // Nodes are stored with parents first, so the parent's object was created in an earlier round.
    // Top nodes go under the `parent` passed in, which may be null.
    Transform* p = n.parent >= 0 ? &objects[size_t(n.parent)]->transform() : parent;
    GameObject* o = world.createObjectInScene(n.name, scene, p);
    o->setTag(n.tag);
    o->setLayer(n.layer);
    o->transform().setLocalPosition(n.position);
    o->transform().setLocalRotation(n.rotation);
    o->transform().setLocalScale(n.scale);
    if (!n.active) o->setActive(false);
    for (size_t k = 0; k < n.components.size(); ++k) {
      const ComponentSpec& spec = n.components[k];
      std::unique_ptr<Component>* kept = read ? &read->components[first[i] + k] : nullptr;
      const bool wasRead = kept && *kept;
      // An instance the check has filled is handed over itself, not copied, because the kept
      // fix-ups assign into that very instance.
      Component* c = wasRead ? o->addComponent(std::move(*kept), *spec.type) : o->addComponent(*spec.type);
      if (read && !wasRead) {
        // Sized at the first component that needs it. If the list is still empty after the loop,
        // nothing is left to read.
        if (unread.empty()) unread.resize(first.back());
        unread[first[i] + k] = true;
      }
      if (c && !spec.enabled) c->setEnabled(false);
      components[first[i] + k] = c;
    }
    objects[i] = o;
  }

  // Values were checked when the tree was prepared; a refusal here is a bug worth a loud line.
  FieldReader r(t.file, &assets);
  if (read) {
    // The kept fix-ups are put in first, and reading the remaining components adds theirs behind
    // them, so the loop below covers both.
    r.fixups() = std::move(read->fixups);
    if (!unread.empty())
      readValues(t, [&](size_t i, size_t k) { return unread[first[i] + k] ? components[first[i] + k] : nullptr; }, r);
  } else {
    readValues(t, [&](size_t i, size_t k) { return components[first[i] + k]; }, r);
  }
  auto instanceAt = [&](int node, size_t k) -> const Component* { return components[first[size_t(node)] + k]; };
  // Runs when all objects and components exist, since a reference may point to a node later in the
  // tree. One that fails is logged and left unassigned, and the others go on.
  for (const RefFixup& f : r.fixups()) {
    int node = -1, component = -1;
    std::string error;
    if (!resolveFixup(t, f, instanceAt, node, component, error)) {
      Log::error("{} (while building a checked tree)", error);
      continue;
    }
    // A reference to an object has component -1 and is assigned with a null component.
    f.assign(objects[size_t(node)], component >= 0 ? components[first[size_t(node)] + size_t(component)] : nullptr);
  }
  // The build is closed only after the values and references have been set.
  world.endBuild();

  std::vector<GameObject*> roots;
  // In the order of the document's top objects. Objects below them are reached through their
  // transforms and not returned.
  for (int root : t.roots) roots.push_back(objects[size_t(root)]);
  return roots;
}

}  // namespace qz::sceneio
