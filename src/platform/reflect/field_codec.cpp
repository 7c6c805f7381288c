/*
 * Converts JSON values into typed C++ fields and back, and carries references between objects
 * across the gap until their targets exist. A codec's read checks the value's form, fills the
 * field and reports refusals through the FieldReader, which prefixes the file, object and field
 * path. References are not resolved here: readRef queues a fix-up whose callback later stores the
 * target at the field's own address, so that storage must not move in the meantime. FieldWriter
 * produces the opposite direction, as scene paths by default or, after beginCopy, as numeric
 * handles that a reader takes only with setAcceptHandles on.
 */
#include "platform/reflect/field_codec.h"

#include <cxxabi.h>

#include <cmath>
#include <cstdlib>
#include <memory>

#include "platform/engine/game_object.h"
#include "platform/engine/world.h"
#include "platform/scene_io/json_file.h"

namespace qz {

using nlohmann::json;

// ---------------------------------------------------------------- type names

std::string prettyTypeName(std::type_index type) {
  int status = 0;
  // __cxa_demangle allocates its result with malloc, so the deleter has to be std::free and not
  // delete.
  std::unique_ptr<char, void (*)(void*)> demangled(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status),
                                                   std::free);
  // When demangling fails the raw compiler name is used, so the result still identifies the type.
  std::string full = status == 0 && demangled ? std::string(demangled.get()) : std::string(type.name());
  // Drop namespaces (outside template arguments): "qz::(anonymous namespace)::Probe" -> "Probe".
  int depth = 0;
  size_t start = 0;
  // Each "::" at depth 0 moves start past it, so the last one wins. "qz::Ref<qz::Foo>" gives
  // "Ref<qz::Foo>": the first "::" sets start to 4, and the second sits at depth 1 and is skipped.
  // The bound i + 1 keeps the look-ahead at full[i + 1] inside the string.
  for (size_t i = 0; i + 1 < full.size(); ++i) {
    const char ch = full[i];
    if (ch == '<' || ch == '(') ++depth;
    if (ch == '>' || ch == ')') --depth;
    if (depth == 0 && ch == ':' && full[i + 1] == ':') start = i + 2;
  }
  return full.substr(start);
}

std::string componentTypeName(std::type_index type) {
  const TypeInfo* t = TypeRegistry::instance().find(type);
  // Bare entries carry the compiler's name; registered ones a readable one.
  if (t && t->name != type.name()) return t->name;
  return prettyTypeName(type);
}

// ---------------------------------------------------------------- FieldReader

FieldReader::Nest::Nest(FieldReader& r, std::string_view member) : r_(r), size_(r.field_.size()) {
  // size_ was taken before this append, and the destructor cuts field_ back to it. Nests must
  // therefore end in reverse order of creation, and the field must not be replaced while one is
  // alive. With "Type.items" (size 10), nests for 2 and "target" give "Type.items[2].target", then
  // shrink back to 10.
  r_.field_ += '.';
  r_.field_ += member;
}

FieldReader::Nest::Nest(FieldReader& r, size_t index) : r_(r), size_(r.field_.size()) {
  r_.field_ += '[';
  r_.field_ += std::to_string(index);
  r_.field_ += ']';
}

// Joins the known parts with ": " and leaves out an empty file or field. An empty object path is
// shown as "/". Calling objectPath() here is also what makes a lazily supplied path get built.
std::string FieldReader::where() const {
  std::string out = file_;
  auto part = [&out](std::string_view p) {
    if (!out.empty()) out += ": ";
    out += p;
  };
  const std::string& path = objectPath();
  part(path.empty() ? std::string_view("/") : std::string_view(path));
  if (!field_.empty()) part(field_);
  return out;
}

// The location is taken at the moment of failure, while the Nest objects of the callers still
// extend the field name. Later failures do not overwrite the first message until clearError is
// called. The constant false lets a codec write "return r.fail(...)".
bool FieldReader::fail(std::string_view what) {
  if (error_.empty()) error_ = where() + ": " + std::string(what);
  return false;
}

bool FieldReader::expected(std::string_view what, const json& found) {
  return fail("expected " + std::string(what) + ", found " + briefJson(found));
}

// Accepts null, a path or, for copies, a handle object, and returns true once the form is
// acceptable; whether the target exists is not checked here. With matches set, a path may end in
// ":TypeName"; object references pass null and keep a colon as part of the path.
bool FieldReader::readRef(const json& v, std::type_index wanted, bool (*matches)(const Component&, const TypeInfo&),
                          std::function<void(GameObject*, Component*)> assign) {
  if (v.is_null()) {
    // Null needs no target, so it is assigned at once and no fix-up is queued.
    if (assign) assign(nullptr, nullptr);
    return true;
  }
  RefFixup f;
  if (v.is_string()) {
    f.path = v.get<std::string>();
    if (f.path.empty()) return fail("expected a path or null, found \"\"");
    if (matches) {
      // The last colon splits the text: "/Car/Body:Wheel" becomes the path "/Car/Body" and the
      // component name "Wheel". The name is copied out before the path is cut, and an unregistered
      // type is refused now, while the field can still be named.
      if (const size_t colon = f.path.rfind(':'); colon != std::string::npos) {
        f.componentName = f.path.substr(colon + 1);
        f.path.resize(colon);
        if (!TypeRegistry::instance().find(f.componentName))
          return fail("unknown component type '" + f.componentName + "' in reference \"" + v.get<std::string>() +
                      "\"");
        if (f.path.empty()) return fail("expected a path before ':' in \"" + v.get<std::string>() + "\"");
      }
    }
  } else if (acceptHandles_ && v.is_object()) {
    // A key that is absent leaves its handle at -1, so {"$obj": 3} refers to object 3 of the
    // copied tree with no component index.
    f.handleObject = v.value("$obj", -1);
    f.handleComponent = v.value("$comp", -1);
    f.handleExternal = v.value("$ext", -1);
  } else {
    return expected("a path or null", v);
  }
  f.matches = matches;
  f.wanted = wanted;
  f.assign = std::move(assign);
  f.owner = owner_;
  f.scope = scope_;
  // Stored as text because the reader will have moved on to other fields and objects by the time
  // the fix-up is resolved.
  f.where = where();
  fixups_.push_back(std::move(f));
  return true;
}

// On refusal out is left untouched. The source's own error text is preferred, and the generic
// message is used only when it gave none.
bool FieldReader::findTemplate(std::string_view name, const TemplateAsset*& out) {
  if (!assets_) return fail("templates cannot be named here");
  std::string error;
  const TemplateAsset* t = assets_->findTemplate(name, error);
  if (!t) return fail(error.empty() ? "unknown template '" + std::string(name) + "'" : error);
  out = t;
  return true;
}

// ---------------------------------------------------------------- FieldWriter

void FieldWriter::beginCopy(std::vector<const GameObject*> tree) {
  // Copy mode lasts for the rest of the writer's life. Clearing the tables restarts external
  // handles at 0, so handles from an earlier copy no longer match. The position in tree becomes
  // the "$obj" number, so whoever resolves the handles must keep the same order.
  copying_ = true;
  index_.clear();
  externals_.clear();
  for (size_t i = 0; i < tree.size(); ++i) index_[tree[i]] = int(i);
}

// Appends without looking for an earlier entry, so an object referenced twice gets two handles.
// The handle is the index into externals_, and the const_casts are there because Ref is declared
// on the non-const type.
int FieldWriter::externalHandle(const GameObject* o, const Component* c) {
  externals_.push_back({Ref<GameObject>(const_cast<GameObject*>(o)), Ref<Component>(const_cast<Component*>(c))});
  return int(externals_.size() - 1);
}

json FieldWriter::writeRef(const GameObject* o) {
  // A reference to a destroyed object is written as null, just like an empty one.
  if (!o || !o->alive()) return nullptr;
  if (!copying_) return o->transform().path();
  if (auto it = index_.find(o); it != index_.end()) return json{{"$obj", it->second}};
  return json{{"$ext", externalHandle(o, nullptr)}};
}

json FieldWriter::writeRef(const Component* c) {
  if (!c || !c->alive()) return nullptr;
  const GameObject& owner = c->gameObject();
  if (!copying_) return owner.transform().path() + ":" + std::string(c->typeName());
  // Matching by pointer gives the exact position, so two components of the same type on one object
  // stay distinct in a copy; the "path:Type" form carries only the type. An owner outside the tree
  // falls through to an external handle.
  if (auto it = index_.find(&owner); it != index_.end()) {
    const auto& comps = owner.components();
    for (size_t j = 0; j < comps.size(); ++j)
      if (comps[j].get() == c) return json{{"$obj", it->second}, {"$comp", int(j)}};
  }
  return json{{"$ext", externalHandle(&owner, c)}};
}

GameObject* FieldWriter::externalObject(int handle) const {
  // The sign is tested before the cast to size_t, so the default handle -1 gives null instead of a
  // huge index.
  return handle >= 0 && size_t(handle) < externals_.size() ? externals_[size_t(handle)].object.get() : nullptr;
}

Component* FieldWriter::externalComponent(int handle) const {
  return handle >= 0 && size_t(handle) < externals_.size() ? externals_[size_t(handle)].component.get() : nullptr;
}

// ---------------------------------------------------------------- scalars

bool FieldCodec<bool>::read(bool& value, const json& v, FieldReader& r) {
  // Numbers are not converted: 0 and 1 are refused.
  if (!v.is_boolean()) return r.expected("true or false", v);
  value = v.get<bool>();
  return true;
}

bool FieldCodec<std::string>::read(std::string& value, const json& v, FieldReader& r) {
  if (!v.is_string()) return r.expected("text", v);
  value = v.get<std::string>();
  return true;
}

// Sets index only on success. With three names the integers 0 to 2 are accepted, and names must
// match exactly, including case. A number such as 1.0 is stored by the JSON library as floating
// point and is therefore refused.
bool readNamed(const EnumNames& names, const json& v, FieldReader& r, int& index) {
  if (v.is_number_integer()) {
    const auto i = v.get<int64_t>();
    if (i < 0 || size_t(i) >= names.names.size())
      return r.fail("value " + std::to_string(i) + " is out of range for " + std::string(names.type) + " (0.." +
                    std::to_string(int(names.names.size()) - 1) + ")");
    index = int(i);
    return true;
  }
  if (v.is_string()) {
    const auto& s = v.get_ref<const std::string&>();
    for (size_t i = 0; i < names.names.size(); ++i)
      if (names.names[i] == s) {
        index = int(i);
        return true;
      }
    std::string list;
    for (std::string_view n : names.names) list += (list.empty() ? "" : ", ") + std::string(n);
    return r.fail("unknown value '" + s + "' of " + std::string(names.type) + " (one of " + list + ")");
  }
  return r.expected("a name of " + std::string(names.type), v);
}

// ---------------------------------------------------------------- math

namespace {
// Reads an array of exactly `count` numbers (or `minCount`..count).
bool readNumbers(const json& v, FieldReader& r, float* out, size_t minCount, size_t count, std::string_view what) {
  // Entries of out beyond v.size() keep what the caller put there, which is how an optional
  // trailing number gets its default. On refusal out may be partly filled, so callers pass a local
  // array and copy it only after success.
  if (!v.is_array() || v.size() < minCount || v.size() > count) return r.expected(what, v);
  for (size_t i = 0; i < v.size(); ++i) {
    if (!v[i].is_number()) return r.expected(what, v);
    out[i] = v[i].get<float>();
    // Checked after narrowing to float, since 1e40 is a finite double but becomes infinity here.
    if (!std::isfinite(out[i])) return r.expected(std::string(what) + " (finite)", v);
  }
  return true;
}
}  // namespace

bool FieldCodec<Vector2>::read(Vector2& value, const json& v, FieldReader& r) {
  float f[2];
  if (!readNumbers(v, r, f, 2, 2, "[x, y]")) return false;
  value = {f[0], f[1]};
  return true;
}
void FieldCodec<Vector2>::write(const Vector2& value, json& out, FieldWriter&) { out = {value.x, value.y}; }

bool FieldCodec<Vector3>::read(Vector3& value, const json& v, FieldReader& r) {
  float f[3];
  if (!readNumbers(v, r, f, 3, 3, "[x, y, z]")) return false;
  value = {f[0], f[1], f[2]};
  return true;
}
void FieldCodec<Vector3>::write(const Vector3& value, json& out, FieldWriter&) { out = {value.x, value.y, value.z}; }

bool FieldCodec<Quaternion>::read(Quaternion& value, const json& v, FieldReader& r) {
  // The JSON form selects the meaning: an array is three Euler angles, an object is the four raw
  // components. An array of four numbers is refused rather than taken as x, y, z, w.
  if (v.is_array()) {
    float f[3];
    if (!readNumbers(v, r, f, 3, 3, "Euler angles [x, y, z] or {\"x\", \"y\", \"z\", \"w\"}")) return false;
    value = Quaternion::euler(f[0], f[1], f[2]);
    return true;
  }
  // Exactly four entries plus the four lookups below mean that no unknown key can slip through.
  if (v.is_object() && v.size() == 4) {
    float f[4];
    const char* keys[] = {"x", "y", "z", "w"};
    for (int i = 0; i < 4; ++i) {
      auto it = v.find(keys[i]);
      if (it == v.end() || !it->is_number()) return r.expected("{\"x\", \"y\", \"z\", \"w\"}", v);
      f[i] = it->get<float>();
      if (!std::isfinite(f[i])) return r.expected("finite {\"x\", \"y\", \"z\", \"w\"}", v);
    }
    Quaternion q{f[0], f[1], f[2], f[3]};
    const float len2 = Quaternion::dot(q, q);
    // len2 is the squared length, so this refuses lengths below about 1e-6, which could not be
    // normalised meaningfully.
    if (len2 < 1e-12f) return r.fail("a rotation cannot be the zero quaternion");
    // Values already close to unit length are kept bit for bit, so writing and rereading a
    // rotation does not make it drift. {0, 0, 0, 2} has len2 = 4 and is normalised to {0, 0, 0,
    // 1}.
    value = std::fabs(len2 - 1.f) > 1e-6f ? q.normalized() : q;
    return true;
  }
  return r.expected("Euler angles [x, y, z] or {\"x\", \"y\", \"z\", \"w\"}", v);
}
void FieldCodec<Quaternion>::write(const Quaternion& value, json& out, FieldWriter&) {
  out = {{"x", value.x}, {"y", value.y}, {"z", value.z}, {"w", value.w}};
}

bool FieldCodec<Color>::read(Color& value, const json& v, FieldReader& r) {
  if (v.is_string()) {
    if (!Color::fromHex(v.get<std::string>(), value)) return r.expected("a colour \"#RRGGBB\" or \"#RRGGBBAA\"", v);
    return true;
  }
  // Alpha starts at 1, so [1, 0, 0] reads as opaque red and is written back as [1, 0, 0, 1].
  float f[4] = {0, 0, 0, 1};
  if (!readNumbers(v, r, f, 3, 4, "a colour [r, g, b, a] or \"#RRGGBB\"")) return false;
  for (float c : f)
    if (c < 0.f || c > 1.f) return r.fail("colour components are 0..1, found " + briefJson(v));
  value = {f[0], f[1], f[2], f[3]};
  return true;
}
void FieldCodec<Color>::write(const Color& value, json& out, FieldWriter&) {
  out = {value.r, value.g, value.b, value.a};
}

// Takes an object with the four named keys as well as the array form; write produces the array.
bool FieldCodec<Rect>::read(Rect& value, const json& v, FieldReader& r) {
  constexpr std::string_view what = "[x, y, width, height]";
  if (v.is_object()) {
    float f[4];
    const char* keys[] = {"x", "y", "width", "height"};
    if (v.size() != 4) return r.expected(what, v);
    for (int i = 0; i < 4; ++i) {
      auto it = v.find(keys[i]);
      if (it == v.end() || !it->is_number()) return r.expected(what, v);
      f[i] = it->get<float>();
      if (!std::isfinite(f[i])) return r.expected(std::string(what) + " (finite)", v);
    }
    value = {f[0], f[1], f[2], f[3]};
    return true;
  }
  float f[4];
  if (!readNumbers(v, r, f, 4, 4, what)) return false;
  value = {f[0], f[1], f[2], f[3]};
  return true;
}
void FieldCodec<Rect>::write(const Rect& value, json& out, FieldWriter&) {
  out = {value.x, value.y, value.width, value.height};
}

// ---------------------------------------------------------------- references and assets

bool FieldCodec<Ref<GameObject>>::read(Ref<GameObject>& value, const json& v, FieldReader& r) {
  // The null matcher marks this as an object reference. The lambda holds the address of value, so
  // value must still be there when the fix-up runs.
  return r.readRef(v, typeid(void), nullptr, [&value](GameObject* o, Component*) { value = Ref<GameObject>(o); });
}
void FieldCodec<Ref<GameObject>>::write(const Ref<GameObject>& value, json& out, FieldWriter& w) {
  out = w.writeRef(value.get());
}

bool FieldCodec<const TemplateAsset*>::read(const TemplateAsset*& value, const json& v, FieldReader& r) {
  if (v.is_null()) {
    value = nullptr;
    return true;
  }
  if (!v.is_string()) return r.expected("a template name or null", v);
  // A name that cannot be found leaves the previous pointer in value.
  return r.findTemplate(v.get<std::string>(), value);
}
void FieldCodec<const TemplateAsset*>::write(const TemplateAsset* const& value, json& out, FieldWriter&) {
  out = value ? json(value->name()) : json(nullptr);
}

namespace {
bool readCallbackArg(CallbackEntry& e, ArgKind kind, const json* v, FieldReader& r) {
  // Without an argument, a method that takes one gets the widget's own value when it runs.
  e.arg = Arg{};
  // An explicit null counts the same as a missing "arg" for every kind, so null is also accepted
  // by a method without parameters.
  const bool given = v && !v->is_null();
  switch (kind) {
    case ArgKind::None:
      if (given) return r.fail(e.component + "." + e.method + " takes no argument");
      return true;
    case ArgKind::Int:
      if (!given) return true;
      e.arg.kind = kind;
      if (!v->is_number_integer()) return r.expected("an int argument for " + e.component + "." + e.method, *v);
      e.arg.i = v->get<int>();
      return true;
    case ArgKind::Float:
      if (!given) return true;
      // An integer such as 2 is accepted for a float parameter, while the Int case above refuses
      // 2.0.
      e.arg.kind = kind;
      if (!v->is_number()) return r.expected("a float argument for " + e.component + "." + e.method, *v);
      e.arg.f = v->get<float>();
      if (!std::isfinite(e.arg.f)) return r.expected("a finite float argument for " + e.component + "." + e.method, *v);
      return true;
    case ArgKind::Bool:
      if (!given) return true;
      e.arg.kind = kind;
      if (!v->is_boolean()) return r.expected("a bool argument for " + e.component + "." + e.method, *v);
      e.arg.b = v->get<bool>();
      return true;
    case ArgKind::Text:
      if (!given) return true;
      e.arg.kind = kind;
      if (!v->is_string()) return r.expected("a text argument for " + e.component + "." + e.method, *v);
      e.arg.s = v->get<std::string>();
      return true;
    case ArgKind::Object: {
      if (!given) return true;
      e.arg.kind = kind;
      // Points into the entry itself, so the list must not be resized before the fix-ups have run.
      Arg* arg = &e.arg;
      return r.readRef(*v, typeid(void), nullptr, [arg](GameObject* o, Component*) { arg->obj = Ref<GameObject>(o); });
    }
  }
  return true;
}
}  // namespace

// Each entry is checked in a fixed order: keys, component and method names, the method itself,
// then argument and target. The argument has to wait for the method because the method's parameter
// kind decides how it is read. A refusal stops at that entry and leaves the list partly filled.
bool FieldCodec<CallbackList>::read(CallbackList& value, const json& v, FieldReader& r) {
  if (!v.is_array()) return r.expected("an array of callbacks", v);
  // Clearing first makes resize build fresh entries, so nothing from the old list survives in
  // them.
  value.entries.clear();
  value.entries.resize(v.size());  // in place: targets are fixed up later
  for (size_t i = 0; i < v.size(); ++i) {
    FieldReader::Nest nest(r, i);
    const json& item = v[i];
    CallbackEntry& e = value.entries[i];
    if (!item.is_object()) return r.expected("{\"target\", \"component\", \"method\", \"arg\"}", item);
    for (const auto& [key, unused] : item.items())
      if (key != "target" && key != "component" && key != "method" && key != "arg")
        return r.fail("unknown key '" + key + "' in a callback (target, component, method, arg)");
    // The Nest makes a message end in, for example, "[0].method". A missing key is reported as if
    // null had been found.
    auto text = [&](const char* key, std::string& out) {
      auto it = item.find(key);
      FieldReader::Nest n(r, key);
      if (it == item.end() || !it->is_string()) return r.expected("text", it == item.end() ? json() : *it);
      out = it->get<std::string>();
      return true;
    };
    if (!text("component", e.component) || !text("method", e.method)) return false;

    // Bool is the parameter kind of the built-in GameObject.SetActive, which is not looked up in
    // the type registry. Other components replace it with the kind their method declares.
    ArgKind kind = ArgKind::Bool;
    if (e.component == "GameObject") {
      if (e.method != "SetActive") {
        FieldReader::Nest n(r, "method");
        return r.fail("GameObject has no method '" + e.method + "' (only SetActive)");
      }
    } else {
      const TypeInfo* type = TypeRegistry::instance().find(e.component);
      if (!type) {
        FieldReader::Nest n(r, "component");
        return r.fail("unknown component type '" + e.component + "'");
      }
      const MethodInfo* m = type->method(e.method);
      if (!m) {
        FieldReader::Nest n(r, "method");
        return r.fail(e.component + " has no method '" + e.method + "'");
      }
      kind = m->param;
    }
    {
      auto it = item.find("arg");
      FieldReader::Nest n(r, "arg");
      if (!readCallbackArg(e, kind, it == item.end() ? nullptr : &*it, r)) return false;
    }
    {
      auto it = item.find("target");
      FieldReader::Nest n(r, "target");
      // Null is a valid target, but it has to be written out; leaving the key off is refused.
      if (it == item.end()) return r.fail("a callback needs a target (a path, or null)");
      Ref<GameObject>* target = &e.target;
      if (!r.readRef(*it, typeid(void), nullptr, [target](GameObject* o, Component*) { *target = Ref<GameObject>(o); }))
        return false;
    }
  }
  return true;
}

void FieldCodec<CallbackList>::write(const CallbackList& value, json& out, FieldWriter& w) {
  // Starts as an array so that an empty list is written as [] and not as null, which read refuses.
  out = json::array();
  for (const CallbackEntry& e : value.entries) {
    json item = {{"target", w.writeRef(e.target.get())}, {"component", e.component}, {"method", e.method}};
    switch (e.arg.kind) {
      // Leaving "arg" out is what makes the entry read back without an argument.
      case ArgKind::None: break;
      case ArgKind::Int: item["arg"] = e.arg.i; break;
      case ArgKind::Float: item["arg"] = e.arg.f; break;
      case ArgKind::Bool: item["arg"] = e.arg.b; break;
      case ArgKind::Text: item["arg"] = e.arg.s; break;
      case ArgKind::Object: item["arg"] = w.writeRef(e.arg.obj.get()); break;
    }
    out.push_back(std::move(item));
  }
}

}  // namespace qz
