#pragma once
// Preference store that lives only as long as the object: for tests and as the fallback when
// no durable store could be opened.
#include "platform/prefs/pref_store.h"

namespace qz {

class MemoryPrefs final : public PrefStore {
 public:
  MemoryPrefs() = default;
  ~MemoryPrefs() override = default;
};

}  // namespace qz
