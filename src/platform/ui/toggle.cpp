/*
 * Keeps a toggle's state, its check mark and its group in step. The setters and a click all end in
 * set(), which stores the state, shows or hides the mark, has the group turn the other toggles
 * off, and then raises the change. The group holds references to its toggles and calls back into
 * setIsOn(false) on the others. Since only turning on notifies the group, that call does not loop
 * back.
 */
#include "platform/ui/toggle.h"

#include <algorithm>

#include "platform/reflect/reflect.h"
#include "platform/ui/toggle_group.h"

namespace qz {

QZ_DESCRIBE(Toggle) { Toggle::describe(t); }
QZ_DESCRIBE(ToggleGroup) { t.field("allowSwitchOff", &ToggleGroup::allowSwitchOff); }

// A member of Toggle so that it can name the private isOn_ and group_ fields.
void Toggle::describe(TypeBuilder<Toggle>& t) {
  describeSelectable(t);
  t.field("isOn", &Toggle::isOn_);
  t.field("group", &Toggle::group_);
  t.field("graphic", &Toggle::graphic);
  t.field("onValueChanged", &Toggle::onValueChangedCalls);
  t.method("setIsOn", &Toggle::setIsOn);
}

void Toggle::setIsOn(bool on) { set(on, true); }
void Toggle::setIsOnWithoutNotify(bool on) { set(on, false); }

void Toggle::set(bool on, bool notify) {
  if (on == isOn_) return;
  // Stored before the group or a handler runs, so code they call reads the new state, and setting
  // the same value again returns at once.
  isOn_ = on;
  if (Image* g = graphic.get()) g->setEnabled(on);
  if (on)
    if (ToggleGroup* g = group_.get()) g->notifyToggleOn(*this);
  // Silences this toggle only: the others that the group just turned off went through setIsOn()
  // and raised their own changes.
  if (!notify) return;
  onValueChangedCalls.invoke(Arg::ofBool(isOn_));
  onValueChanged.raise(on);
}

void Toggle::setGroup(ToggleGroup* group) {
  if (group == group_.get()) return;
  if (ToggleGroup* old = group_.get()) old->unregisterToggle(*this);
  group_ = group;
  if (group) {
    group->registerToggle(*this);
    // A toggle that joins while on wins over the members already on.
    if (isOn_) group->notifyToggleOn(*this);
  }
}

bool Toggle::press() {
  if (!isInteractable()) return false;
  const ToggleGroup* g = group_.get();
  // The click counts as handled although the state stays. This check is made for clicks only;
  // setIsOn(false) and setAllTogglesOff() can still leave the group with none on.
  if (isOn_ && g && !g->allowSwitchOff) return true;
  setIsOn(!isOn_);
  return true;
}

void Toggle::onEnable() {
  // The scene sets the group field directly; join it once we are live.
  if (ToggleGroup* g = group_.get()) g->registerToggle(*this);
  // isOn_ may have been filled in without passing through set(), so the mark is matched to it
  // here.
  if (Image* gr = graphic.get()) gr->setEnabled(isOn_);
}

void Toggle::onDestroy() {
  if (ToggleGroup* g = group_.get()) g->unregisterToggle(*this);
}

// ---------------------------------------------------------------- group

std::vector<Toggle*> ToggleGroup::members() const {
  // A separate list, so handlers that add or remove toggles during a caller's loop do not disturb
  // the iteration. Toggles that now name another group are left out.
  std::vector<Toggle*> out;
  for (const Ref<Toggle>& t : toggles_)
    if (Toggle* p = t.get(); p && p->group() == this) out.push_back(p);
  return out;
}

bool ToggleGroup::anyTogglesOn() const { return !activeToggles().empty(); }

std::vector<Toggle*> ToggleGroup::activeToggles() const {
  std::vector<Toggle*> out;
  for (Toggle* t : members())
    if (t->isOn()) out.push_back(t);
  return out;
}

void ToggleGroup::setAllTogglesOff() {
  for (Toggle* t : members()) t->setIsOn(false);
}

void ToggleGroup::registerToggle(Toggle& toggle) {
  // Drops null references first, then adds the toggle only if absent, so joining again on each
  // enable leaves one entry.
  std::erase_if(toggles_, [](const Ref<Toggle>& t) { return !t; });
  if (std::none_of(toggles_.begin(), toggles_.end(), [&](const Ref<Toggle>& t) { return t.get() == &toggle; }))
    toggles_.emplace_back(&toggle);
}

void ToggleGroup::unregisterToggle(Toggle& toggle) {
  std::erase_if(toggles_, [&](const Ref<Toggle>& t) { return !t || t.get() == &toggle; });
}

void ToggleGroup::notifyToggleOn(Toggle& toggle) {
  for (Toggle* t : members())
    if (t != &toggle) t->setIsOn(false);
}

}  // namespace qz
