#pragma once
// The game's message popup (not enough coins, achievements): a title, a text and a kind that
// picks its icon. The component sits on an object that stays active; `content` is the panel it
// shows and hides (hidden when the popup is created). Without content it still keeps its state,
// so headless runs and tests can see what was shown.
#include <string>

#include "platform/engine/component.h"
#include "platform/engine/event.h"
#include "platform/engine/ref.h"
#include "platform/reflect/field_codec.h"

namespace qz {

class GameObject;
class Text;

enum class PopupKind { NotEnoughMoney, Rewarded };
QZ_ENUM(PopupKind, "NotEnoughMoney", "Rewarded");

class InfoPopup : public Component {
 public:
  using Kind = PopupKind;

  Ref<GameObject> content;
  Ref<Text> titleText;
  Ref<Text> messageText;
  Ref<GameObject> notEnoughMoneyIcon;
  Ref<GameObject> rewardedIcon;
  // Seconds of real time after which it hides itself; 0 keeps it until hide().
  float autoHideSeconds = 0.f;

  // The scene's popup: the one created last that still exists; null when there is none.
  static InfoPopup* instance();
  // Shows on the scene's popup; false (with a log line) when the scene has none.
  static bool showPopup(const std::string& title, const std::string& text, PopupKind kind);

  // A popup already showing is replaced by the new message.
  void show(const std::string& title, const std::string& text, PopupKind kind);
  void hide();
  bool isVisible() const { return visible_; }
  const std::string& title() const { return title_; }
  const std::string& text() const { return text_; }
  PopupKind kind() const { return kind_; }
  // Messages shown since the popup was created.
  int shownCount() const { return shown_; }
  // Raised after each show.
  Event<const InfoPopup&> shown;

  void awake() override;
  void onDestroy() override;
  void update() override;

 private:
  std::string title_;
  std::string text_;
  PopupKind kind_ = PopupKind::Rewarded;
  bool visible_ = false;
  int shown_ = 0;
  float visibleFor_ = 0.f;
};

}  // namespace qz
