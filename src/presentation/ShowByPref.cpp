/*
 * Switches two lists of objects in opposite senses from one stored number. Apply does the work, on
 * enabling and again through a subscription that lasts until onDisable.
 */
#include "presentation/ShowByPref.h"

#include "core/options_changed.h"
#include "core/pref_keys.h"
#include "core/set_active.h"

namespace qz {

QZ_DESCRIBE(ShowByPref) { ShowByPref::describe(t); }

void ShowByPref::describe(TypeBuilder<ShowByPref>& t) {
  t.field("choice", &ShowByPref::choice);
  t.field("value", &ShowByPref::value);
  t.field("objects", &ShowByPref::objects);
  t.field("otherwise", &ShowByPref::otherwise);
  t.method("Apply", &ShowByPref::Apply);
}

void ShowByPref::onEnable() {
  // Changes made while this was disabled reached no callback, so the store is read afresh here.
  Apply();
  options_ = optionsChanged.subscribe([this] { Apply(); });
}

// The callback captures this and must not outlive the enabled period.
void ShowByPref::onDisable() { optionsChanged.unsubscribe(options_); }

void ShowByPref::Apply() {
  const int stored = choice == StoredChoice::PlayMode ? readPref(keys::playMode) : readPref(keys::ShowFPS);
  for (const Ref<GameObject>& o : objects) setActive(o, stored == value);
  for (const Ref<GameObject>& o : otherwise) setActive(o, stored != value);
}

}  // namespace qz
