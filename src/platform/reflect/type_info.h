#pragma once
// Runtime descriptions of component types: how to create one, the fields a scene file may set,
// and the public methods that buttons, callback lists, delayed calls by name and scenario
// scripts may call. Every use (scene loading, delayed calls, UI wiring, automation) goes through
// this one description.
#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "platform/engine/ref.h"

namespace qz {

class Component;
class GameObject;
class FieldReader;
class FieldWriter;

// The one optional argument a described method takes.
enum class ArgKind { None, Int, Float, Bool, Text, Object };
std::string_view toString(ArgKind k);

struct Arg {
  ArgKind kind = ArgKind::None;
  int i = 0;
  float f = 0.f;
  bool b = false;
  std::string s;
  Ref<GameObject> obj;

  static Arg none() { return {}; }
  static Arg ofInt(int v) { Arg a; a.kind = ArgKind::Int; a.i = v; return a; }
  static Arg ofFloat(float v) { Arg a; a.kind = ArgKind::Float; a.f = v; return a; }
  static Arg ofBool(bool v) { Arg a; a.kind = ArgKind::Bool; a.b = v; return a; }
  static Arg ofText(std::string v) { Arg a; a.kind = ArgKind::Text; a.s = std::move(v); return a; }
  static Arg ofObject(GameObject* o);  // defined with the engine, where GameObject is complete

  // Converts text (as written in a scenario or callback list) to an argument of `kind`.
  // Returns false when the text does not read as that kind.
  static bool parse(ArgKind kind, std::string_view text, Arg& out);
};

struct MethodInfo {
  std::string name;
  ArgKind param = ArgKind::None;
  std::function<void(Component&, const Arg&)> call;
};

struct FieldInfo {
  std::string name;
  std::string typeName;
  // Reads the field from a scene file value; false (with the reader's error set) when refused.
  std::function<bool(Component&, const nlohmann::json&, FieldReader&)> read;
  // Writes the field's current value in scene-file form (used for copies of objects and dumps).
  std::function<void(const Component&, nlohmann::json&, FieldWriter&)> write;
  // A scene file must give it a value (not null, not an empty list): the component cannot
  // work without it, so a file that leaves it out is refused when it loads.
  bool required = false;
};

// Which lifecycle callbacks a type overrides, so the frame loop only visits those that need it.
enum CallbackBits : uint32_t {
  kUpdate = 1u << 0,
  kFixedUpdate = 1u << 1,
  kLateUpdate = 1u << 2,
  kOnGUI = 1u << 3,
  kOnAnimatorIK = 1u << 4,
  kOnPointer = 1u << 5,  // onPointerEnter or onPointerExit
  kOnTrigger = 1u << 6,    // any of onTriggerEnter/Stay/Exit
  kOnCollision = 1u << 7,  // any of onCollisionEnter/Stay/Exit
};

struct TypeInfo {
  std::string name;
  std::type_index type = typeid(void);
  uint32_t callbacks = 0;
  std::function<std::unique_ptr<Component>()> create;  // empty for abstract types
  std::vector<FieldInfo> fields;
  std::vector<MethodInfo> methods;
  // Described base types whose fields and methods this type takes over once they are registered
  // (registration order across files is not fixed).
  std::vector<std::type_index> pendingBases;

  const FieldInfo* field(std::string_view n) const;
  const MethodInfo* method(std::string_view n) const;

  // Type checks on components of this type (see componentAs in component.h): per asked-for type,
  // where that base sits in this type's objects, or that it is none. Learnt on first meeting.
  static constexpr int32_t kCastUnknown = INT32_MIN, kNotCast = INT32_MIN + 1;
  mutable std::vector<int32_t> casts;
  int32_t castOffset(uint32_t slot) const { return slot < casts.size() ? casts[slot] : kCastUnknown; }
  // Records what a dynamic_cast of `object` (an object of this type) to the asked-for type gave.
  int32_t learnCast(uint32_t slot, const void* object, const void* cast) const;
};

// A number for each type that components are asked to be (the index into TypeInfo::casts).
uint32_t nextCastSlot();
template <typename T>
uint32_t castSlot() {
  static const uint32_t slot = nextCastSlot();
  return slot;
}

class TypeRegistry {
 public:
  static TypeRegistry& instance();

  TypeInfo& add(TypeInfo info);
  const TypeInfo* find(std::string_view name) const;
  const TypeInfo* find(std::type_index type) const;
  std::vector<const TypeInfo*> all() const;
  // Takes over the descriptions of base types registered since the last lookup.
  void resolveBases() const;
  void markBasesPending() { basesPending_ = true; }

 private:
  mutable bool basesPending_ = false;
  std::vector<std::unique_ptr<TypeInfo>> types_;
  std::unordered_map<std::string, TypeInfo*> byName_;
  std::unordered_map<std::type_index, TypeInfo*> byType_;
};

}  // namespace qz
