#pragma once
// One preference store over two: the keys a rule picks live in the second store, every other key
// in the first (the game keeps its settings apart from its saves). Reads come from the combined
// map; each write or delete goes to the store that owns the key. A key found in the wrong store
// when opening (a file written before the rule, or before the rule changed) moves to its owner.
#include <functional>
#include <memory>
#include <string_view>

#include "platform/prefs/pref_store.h"

namespace qz {

class SplitPrefs final : public PrefStore {
 public:
  using Rule = std::function<bool(std::string_view key)>;

  SplitPrefs(std::unique_ptr<PrefStore> others, std::unique_ptr<PrefStore> picked, Rule picks);
  ~SplitPrefs() override;

  void endFrame() override;
  void flush() override;

  PrefStore& others() { return *others_; }
  PrefStore& picked() { return *picked_; }

 protected:
  void onWrite(std::string_view key) override;
  void onDelete(std::string_view key) override;
  void onDeleteAll() override;

 private:
  PrefStore& owner(std::string_view key) { return picks_(key) ? *picked_ : *others_; }

  std::unique_ptr<PrefStore> others_;
  std::unique_ptr<PrefStore> picked_;
  Rule picks_;
};

}  // namespace qz
