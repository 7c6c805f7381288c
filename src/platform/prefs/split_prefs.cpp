/*
 * Merges two stores into one map on opening, then forwards each change to the store that owns the
 * key. The base class updates the combined map first and the hooks here call the owner's public
 * setters, so each value is held twice in memory and one setInt adds two to totalWriteCalls. A
 * write made directly to an inner store does not show up in the combined map.
 */
#include "platform/prefs/split_prefs.h"

#include <string>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

namespace qz {
namespace {
void store(PrefStore& to, std::string_view key, const PrefValue& value) {
  std::visit(
      [&](const auto& v) {
        using V = std::decay_t<decltype(v)>;
        if constexpr (std::is_same_v<V, int>) to.setInt(key, v);
        else if constexpr (std::is_same_v<V, float>) to.setFloat(key, v);
        else to.setString(key, v);
      },
      value);
}
}  // namespace

SplitPrefs::SplitPrefs(std::unique_ptr<PrefStore> others, std::unique_ptr<PrefStore> picked, Rule picks)
    : others_(std::move(others)), picked_(std::move(picked)), picks_(std::move(picks)) {
  // The owner's copy wins over a stray one; strays move to their owner.
  struct Stray {
    std::string key;
    PrefValue value;
    bool toPicked;
  };
  // Collected first and moved later, because adding or deleting keys while forEachValue walks the
  // same map could invalidate its iterators.
  std::vector<Stray> strays;
  others_->forEachValue([&](const std::string& key, const PrefValue& value) {
    if (picks_(key)) strays.push_back({key, value, true});
    else restoreValue(key, value);
  });
  picked_->forEachValue([&](const std::string& key, const PrefValue& value) {
    if (!picks_(key)) strays.push_back({key, value, false});
    else restoreValue(key, value);
  });
  for (const Stray& s : strays) {
    PrefStore& to = s.toPicked ? *picked_ : *others_;
    PrefStore& from = s.toPicked ? *others_ : *picked_;
    // When both stores hold the key, the owner's value is already in the combined map, so the
    // stray is only deleted.
    if (!to.hasKey(s.key)) {
      store(to, s.key, s.value);
      restoreValue(s.key, s.value);
    }
    from.deleteKey(s.key);
  }
  if (!strays.empty()) flush();
}

SplitPrefs::~SplitPrefs() = default;

void SplitPrefs::endFrame() {
  others_->endFrame();
  picked_->endFrame();
}

void SplitPrefs::flush() {
  others_->flush();
  picked_->flush();
}

void SplitPrefs::onWrite(std::string_view key) {
  if (const PrefValue* v = findValue(key)) store(owner(key), key, *v);
}

void SplitPrefs::onDelete(std::string_view key) { owner(key).deleteKey(key); }

void SplitPrefs::onDeleteAll() {
  others_->deleteAll();
  picked_->deleteAll();
}

}  // namespace qz
