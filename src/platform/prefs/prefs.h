#pragma once
// Static access to the current preference store for game code. The engine chooses the store
// (SqlitePrefs in the game, MemoryPrefs in tests); until then, and after use(nullptr), an
// internal MemoryPrefs is current, so store() is never null.
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/prefs/pref_store.h"

namespace qz {

class Prefs {
 public:
  // Not owned. A store that is destroyed while current is replaced by the internal one.
  static void use(PrefStore* store);
  static PrefStore& store();

  static int getInt(std::string_view key, int def = 0) { return store().getInt(key, def); }
  static float getFloat(std::string_view key, float def = 0.f) { return store().getFloat(key, def); }
  static std::string getString(std::string_view key, std::string_view def = "") { return store().getString(key, def); }

  static void setInt(std::string_view key, int value) { store().setInt(key, value); }
  static void setFloat(std::string_view key, float value) { store().setFloat(key, value); }
  static void setString(std::string_view key, std::string_view value) { store().setString(key, value); }

  static bool hasKey(std::string_view key) { return store().hasKey(key); }
  static void deleteKey(std::string_view key) { store().deleteKey(key); }
  static void deleteAll() { store().deleteAll(); }

  static void flush() { store().flush(); }
  static void endFrame() { store().endFrame(); }

  // Set/delete calls on any store since start, including those made through store().
  static std::uint64_t writeCount() { return PrefStore::totalWriteCalls(); }

 private:
  friend class PrefStore;
  static void forget(const PrefStore* store);
};

}  // namespace qz
