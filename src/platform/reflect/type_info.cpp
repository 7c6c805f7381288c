/*
 * Keeps the records of component types and answers lookups by name or by C++ type. Later
 * registrations are merged into an existing record in place, so descriptions may arrive in any
 * order without breaking pointers already handed out. Each lookup first tries to copy members from
 * described bases into the types waiting for them, and typeInfoFor makes a bare record for a type
 * it cannot find. Text arguments for described methods are parsed here too.
 */
#include "platform/reflect/type_info.h"

#include <charconv>

#include "platform/engine/component.h"
#include "platform/services/log.h"

namespace qz {

// ---------------------------------------------------------------- arguments

std::string_view toString(ArgKind k) {
  switch (k) {
    case ArgKind::None: return "none";
    case ArgKind::Int: return "int";
    case ArgKind::Float: return "float";
    case ArgKind::Bool: return "bool";
    case ArgKind::Text: return "text";
    case ArgKind::Object: return "object";
  }
  return "?";
}

namespace {
// Succeeds only if the number uses up the whole text: "12" gives 12, while "12x", a lone "+" or a
// value out of range for N is refused.
template <typename N>
bool parseNumber(std::string_view text, N& out) {
  if (text.empty()) return false;
  const char* first = text.data();
  const char* last = first + text.size();
  if (*first == '+') ++first;  // from_chars refuses a leading plus; scripts write "+1"
  const auto [end, ec] = std::from_chars(first, last, out);
  return ec == std::errc() && end == last;
}
}  // namespace

// Assigns out only on success, so a refused text leaves the caller's Arg as it was. Bool words are
// matched exactly: "True" is refused.
bool Arg::parse(ArgKind kind, std::string_view text, Arg& out) {
  switch (kind) {
    case ArgKind::None:
      if (!text.empty()) return false;
      out = Arg::none();
      return true;
    case ArgKind::Int: {
      int v = 0;
      if (!parseNumber(text, v)) return false;
      out = Arg::ofInt(v);
      return true;
    }
    case ArgKind::Float: {
      float v = 0.f;
      if (!parseNumber(text, v)) return false;
      out = Arg::ofFloat(v);
      return true;
    }
    case ArgKind::Bool:
      if (text == "true" || text == "1") {
        out = Arg::ofBool(true);
        return true;
      }
      if (text == "false" || text == "0") {
        out = Arg::ofBool(false);
        return true;
      }
      return false;
    case ArgKind::Text:
      out = Arg::ofText(std::string(text));
      return true;
    case ArgKind::Object:
      return false;  // objects are found by the caller (a path in a scene or script)
  }
  return false;
}

// ---------------------------------------------------------------- TypeInfo

const FieldInfo* TypeInfo::field(std::string_view n) const {
  for (const auto& f : fields)
    if (f.name == n) return &f;
  return nullptr;
}

const MethodInfo* TypeInfo::method(std::string_view n) const {
  for (const auto& m : methods)
    if (m.name == n) return &m;
  return nullptr;
}

// ---------------------------------------------------------------- TypeRegistry

TypeRegistry& TypeRegistry::instance() {
  static TypeRegistry registry;
  return registry;
}

namespace {
// An overwritten entry keeps its place in the list; the elements of from are left moved-from.
template <typename E>
void mergeByName(std::vector<E>& into, std::vector<E>& from) {
  for (auto& e : from) {
    bool replaced = false;
    for (auto& x : into)
      if (x.name == e.name) {
        x = std::move(e);
        replaced = true;
        break;
      }
    if (!replaced) into.push_back(std::move(e));
  }
}
}  // namespace

// A match by type goes before a match by name, so a type first met under a fallback name keeps its
// record when its description brings another name. Records live on the heap, so growth of types_
// does not move them.
TypeInfo& TypeRegistry::add(TypeInfo info) {
  const bool hasType = info.type != std::type_index(typeid(void));
  TypeInfo* sameType = nullptr;
  TypeInfo* sameName = nullptr;
  if (hasType)
    if (auto it = byType_.find(info.type); it != byType_.end()) sameType = it->second;
  if (!info.name.empty())
    if (auto it = byName_.find(info.name); it != byName_.end()) sameName = it->second;

  TypeInfo* target = sameType ? sameType : sameName;
  if (!target) {
    types_.push_back(std::make_unique<TypeInfo>(std::move(info)));
    TypeInfo* t = types_.back().get();
    if (!t->name.empty()) byName_[t->name] = t;
    if (hasType) byType_[t->type] = t;
    return *t;
  }

  // Registration order across translation units is unspecified: a bare entry made on first use
  // (or a placeholder by name) becomes the full description in place, so pointers stay valid.
  const bool otherTypeOwnsName = sameName && sameName != target;
  const bool nameTakenByOtherType = !sameType && sameName && hasType &&
                                    sameName->type != std::type_index(typeid(void)) && sameName->type != info.type;
  if (otherTypeOwnsName || nameTakenByOtherType)
    Log::warning("component type name '{}' is registered by two different types; the later one wins", info.name);

  if (!info.name.empty() && target->name != info.name) {
    // The old key is removed only while it still leads to this record; another type may have taken
    // over the name.
    if (auto it = byName_.find(target->name); it != byName_.end() && it->second == target) byName_.erase(it);
    target->name = info.name;
  }
  if (!info.name.empty()) byName_[target->name] = target;
  if (hasType && target->type != info.type) {
    if (auto it = byType_.find(target->type); it != byType_.end() && it->second == target) byType_.erase(it);
    target->type = info.type;
    // The cached offsets were measured in objects of the old type and mean nothing for the new
    // one.
    target->casts.clear();
  }
  if (hasType) {
    byType_[target->type] = target;
    target->callbacks = info.callbacks;
  }
  // A registration without a factory must not wipe out one supplied earlier.
  if (info.create) target->create = std::move(info.create);
  mergeByName(target->fields, info.fields);
  mergeByName(target->methods, info.methods);
  return *target;
}

// Suppose C waits for B and B waits for A. If C is visited first it is skipped, B then takes A's
// members, and the next pass gives C the completed B, A's members included. The loop stops after a
// pass that merges nothing, so an unregistered base or a cycle cannot keep it running.
void TypeRegistry::resolveBases() const {
  if (!basesPending_) return;
  // A base that itself waits for a base is taken over once it is complete.
  for (bool progress = true; progress;) {
    progress = false;
    for (const auto& t : types_) {
      for (auto it = t->pendingBases.begin(); it != t->pendingBases.end();) {
        auto b = byType_.find(*it);
        if (b == byType_.end() || !b->second->pendingBases.empty()) {
          ++it;
          continue;
        }
        // Only missing names are copied, so the type's own members win, and among several bases
        // the one merged first.
        for (const FieldInfo& f : b->second->fields)
          if (!t->field(f.name)) t->fields.push_back(f);
        for (const MethodInfo& m : b->second->methods)
          if (!t->method(m.name)) t->methods.push_back(m);
        it = t->pendingBases.erase(it);
        progress = true;
      }
    }
  }
  // Stays set while some base is still unresolved, so that the next lookup tries again.
  basesPending_ = false;
  for (const auto& t : types_)
    if (!t->pendingBases.empty()) basesPending_ = true;
}

const TypeInfo* TypeRegistry::find(std::string_view name) const {
  resolveBases();
  auto it = byName_.find(std::string(name));
  return it == byName_.end() ? nullptr : it->second;
}

const TypeInfo* TypeRegistry::find(std::type_index type) const {
  resolveBases();
  auto it = byType_.find(type);
  return it == byType_.end() ? nullptr : it->second;
}

std::vector<const TypeInfo*> TypeRegistry::all() const {
  resolveBases();
  std::vector<const TypeInfo*> out;
  out.reserve(types_.size());
  for (const auto& t : types_) out.push_back(t.get());
  return out;
}

// Numbers follow the order in which types are first asked for, so they are good only within one
// run.
uint32_t nextCastSlot() {
  static uint32_t next = 0;
  return next++;
}

// Stores the byte distance from the object to its base part: a cast pointing 16 bytes in gives 16.
// A null cast is stored as kNotCast, so failures are remembered too. Slots added by the resize
// stay kCastUnknown until their own cast is learnt.
int32_t TypeInfo::learnCast(uint32_t slot, const void* object, const void* cast) const {
  if (slot >= casts.size()) casts.resize(slot + 1, kCastUnknown);
  const int32_t offset =
      cast ? static_cast<int32_t>(static_cast<const char*>(cast) - static_cast<const char*>(object)) : kNotCast;
  casts[slot] = offset;
  return offset;
}

const TypeInfo& typeInfoFor(std::type_index type, std::string_view fallbackName, uint32_t callbacks) {
  TypeRegistry& reg = TypeRegistry::instance();
  if (const TypeInfo* t = reg.find(type)) return *t;
  // Holds no members or factory; a later registration of the same type fills this very record.
  TypeInfo bare;
  bare.name = std::string(fallbackName);
  bare.type = type;
  bare.callbacks = callbacks;
  return reg.add(std::move(bare));
}

}  // namespace qz
