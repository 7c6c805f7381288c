/*
 * Keeps a list of the popups that have woken and sends messages to the newest one left.
 * showPopup() finds it through instance() and calls show(), which stores the message, updates
 * whichever widgets are assigned and raises the event. update() then counts towards hide() while
 * the popup is visible.
 */
#include "platform/minimap/info_popup.h"

#include <algorithm>
#include <vector>

#include "platform/engine/game_object.h"
#include "platform/engine/world.h"
#include "platform/reflect/reflect.h"
#include "platform/services/log.h"
#include "platform/ui/text.h"

namespace qz {

QZ_DESCRIBE(InfoPopup) {
  t.field("content", &InfoPopup::content);
  t.field("titleText", &InfoPopup::titleText);
  t.field("messageText", &InfoPopup::messageText);
  t.field("notEnoughMoneyIcon", &InfoPopup::notEnoughMoneyIcon);
  t.field("rewardedIcon", &InfoPopup::rewardedIcon);
  t.field("autoHideSeconds", &InfoPopup::autoHideSeconds);
  t.method("hide", &InfoPopup::hide);
}

namespace {
std::vector<Ref<InfoPopup>>& popups() {
  static std::vector<Ref<InfoPopup>> list;
  return list;
}
}  // namespace

InfoPopup* InfoPopup::instance() {
  auto& list = popups();
  // Popups already being destroyed are dropped here too, so a message is not sent to one on its
  // way out.
  std::erase_if(list, [](const Ref<InfoPopup>& p) { return !p || p->destroying(); });
  return list.empty() ? nullptr : list.back().get();
}

bool InfoPopup::showPopup(const std::string& title, const std::string& text, PopupKind kind) {
  InfoPopup* p = instance();
  if (!p) {
    Log::warning("no info popup in the scene for \"{}\": {}", title, text);
    return false;
  }
  p->show(title, text, kind);
  return true;
}

void InfoPopup::awake() {
  popups().emplace_back(this);
  if (GameObject* c = content.get()) c->setActive(false);
}

void InfoPopup::onDestroy() {
  std::erase_if(popups(), [this](const Ref<InfoPopup>& p) { return !p || p.get() == this; });
}

void InfoPopup::show(const std::string& title, const std::string& text, PopupKind kind) {
  title_ = title;
  text_ = text;
  kind_ = kind;
  visible_ = true;
  // A replacing message gets its full time: with autoHideSeconds at 3, a second message after 2
  // seconds hides 5 seconds after the first.
  visibleFor_ = 0.f;
  ++shown_;
  if (Text* t = titleText.get()) t->text = title;
  if (Text* t = messageText.get()) t->text = text;
  if (GameObject* i = notEnoughMoneyIcon.get()) i->setActive(kind == PopupKind::NotEnoughMoney);
  if (GameObject* i = rewardedIcon.get()) i->setActive(kind == PopupKind::Rewarded);
  if (GameObject* c = content.get()) c->setActive(true);
  // Raised last, so listeners see the new state and widgets.
  shown.raise(*this);
}

void InfoPopup::hide() {
  visible_ = false;
  // Only the panel is switched off; the last title, text and kind stay readable.
  if (GameObject* c = content.get()) c->setActive(false);
}

void InfoPopup::update() {
  if (!visible_ || autoHideSeconds <= 0.f) return;
  // Real time: the popup also goes away while the game is paused.
  visibleFor_ += world().unscaledDeltaTime();
  if (visibleFor_ >= autoHideSeconds) hide();
}

}  // namespace qz
