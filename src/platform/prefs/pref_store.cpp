/*
 * Holds the typed map behind a preference store and applies each change to it before the subclass
 * hears of it. The getters look a key up through findValue and then check the stored type; the
 * setters go through put, which calls onWrite last, so the hook can already find the new value.
 * The write counter is a single global shared by all stores, and neither it nor the map is locked.
 */
#include "platform/prefs/pref_store.h"

#include <bit>

#include "platform/prefs/prefs.h"

namespace qz {
namespace {
std::uint64_t g_writeCalls = 0;

// Bitwise, so that -0 over 0 (or one NaN over another) still counts as a change.
bool sameValue(const PrefValue& a, const PrefValue& b) {
  if (a.index() != b.index()) return false;
  if (const float* fa = std::get_if<float>(&a)) return std::bit_cast<std::uint32_t>(*fa) == std::bit_cast<std::uint32_t>(std::get<float>(b));
  return a == b;
}
}  // namespace

// Makes Prefs drop its pointer if this store is the current one. The destructor is pure virtual,
// but subclass destructors still call it, so it needs this body.
PrefStore::~PrefStore() { Prefs::forget(this); }

std::uint64_t PrefStore::totalWriteCalls() { return g_writeCalls; }

const PrefValue* PrefStore::findValue(std::string_view key) const {
  auto it = values_.find(key);
  return it == values_.end() ? nullptr : &it->second;
}

int PrefStore::getInt(std::string_view key, int def) const {
  const PrefValue* v = findValue(key);
  // A missing key and a value of another type both become null here, so both give def.
  const int* i = v ? std::get_if<int>(v) : nullptr;
  return i ? *i : def;
}

float PrefStore::getFloat(std::string_view key, float def) const {
  const PrefValue* v = findValue(key);
  const float* f = v ? std::get_if<float>(v) : nullptr;
  return f ? *f : def;
}

std::string PrefStore::getString(std::string_view key, std::string_view def) const {
  const PrefValue* v = findValue(key);
  const std::string* s = v ? std::get_if<std::string>(v) : nullptr;
  return s ? *s : std::string(def);
}

void PrefStore::forEachValue(const std::function<void(const std::string&, const PrefValue&)>& visit) const {
  for (const auto& [key, value] : values_) visit(key, value);
}

bool PrefStore::hasKey(std::string_view key) const { return findValue(key) != nullptr; }

std::optional<PrefType> PrefStore::typeOf(std::string_view key) const {
  const PrefValue* v = findValue(key);
  if (!v) return std::nullopt;
  // The cases follow the order of the alternatives in PrefValue.
  switch (v->index()) {
    case 0: return PrefType::Int;
    case 1: return PrefType::Float;
    default: return PrefType::String;
  }
}

void PrefStore::setInt(std::string_view key, int value) { put(key, value); }
void PrefStore::setFloat(std::string_view key, float value) { put(key, value); }
void PrefStore::setString(std::string_view key, std::string_view value) { put(key, std::string(value)); }

void PrefStore::put(std::string_view key, PrefValue value) {
  ++g_writeCalls;
  auto it = values_.find(key);
  if (it == values_.end()) {
    values_.emplace(std::string(key), std::move(value));
  } else {
    // Games often rewrite the same value every frame; that must not cost a disk write.
    if (sameValue(it->second, value)) return;
    it->second = std::move(value);
  }
  onWrite(key);
}

void PrefStore::deleteKey(std::string_view key) {
  ++g_writeCalls;
  auto it = values_.find(key);
  if (it == values_.end()) return;
  values_.erase(it);
  // The hook reads key after the erase, so key must not be a view of the erased entry's own
  // string.
  onDelete(key);
}

void PrefStore::deleteAll() {
  ++g_writeCalls;
  values_.clear();
  // Runs even when the map was already empty, since storage may hold entries that never reached
  // the map.
  onDeleteAll();
}

void PrefStore::flush() { endFrame(); }

void PrefStore::restoreValue(std::string key, PrefValue value) { values_.insert_or_assign(std::move(key), std::move(value)); }

}  // namespace qz
