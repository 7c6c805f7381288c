#include "platform/prefs/prefs.h"

#include "platform/prefs/memory_prefs.h"

namespace qz {
namespace {
PrefStore* g_current = nullptr;

PrefStore& fallback() {
  // Never destroyed: game code may still read preferences from static destructors.
  static MemoryPrefs* store = new MemoryPrefs();
  return *store;
}
}  // namespace

void Prefs::use(PrefStore* store) { g_current = store; }

PrefStore& Prefs::store() { return g_current ? *g_current : fallback(); }

void Prefs::forget(const PrefStore* store) {
  if (g_current == store) g_current = nullptr;
}

}  // namespace qz
