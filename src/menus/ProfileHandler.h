#pragma once
// The player profile panel: a name, an age and an icon from a fixed set. The first run opens it
// with defaults; confirming replaces invalid entries with generated ones, shows the result on the
// menu and marks the profile as done so the menu does not offer it again.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/world.h"
#include "platform/math/color.h"
#include "platform/reflect/reflect.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"

namespace qz {

class ProfileHandler : public Component {
 public:
  static constexpr int MinNameLength = 4;
  static constexpr int MaxNameLength = 12;
  static constexpr int MinAge = 10;
  static constexpr int MaxAge = 100;
  static constexpr int kGeneratedNameMin = 1000;
  static constexpr int kGeneratedNameEnd = 9999;  // exclusive
  static constexpr std::string_view kGeneratedNamePrefix = "Player_";
  static constexpr std::string_view kDefaultAge = "18";

  Ref<GameObject> inputNameField;  // a text input and the image tinted by validity
  Ref<GameObject> inputAgeField;
  std::vector<Ref<Image>> playerIcons;
  Ref<Image> profileIcon;
  Ref<GameObject> profilePanel;
  Ref<GameObject> mainMenu;
  Ref<Text> playerNameText;
  Ref<Text> playerAgeText;
  Ref<Image> playerIconImage;
  Ref<Image> storePlayerIcon;
  Ref<Image> settingPlayerIcon;
  Ref<Button> setObjects;

  void start() override;
  void onDestroy() override;

  void GetPlayerIcon(int playerNum);
  void GetName();
  void GetAge();
  void OnBackButtonPressed();

  // The rules, shared by the live tint and the confirm step.
  static bool isValidName(std::string_view name);
  // The age when the text is a whole number from MinAge to MaxAge.
  static std::optional<int> validAge(std::string_view text);
  // A whole number as typed (surrounding spaces and one sign allowed), else nothing.
  static std::optional<int> parseWholeNumber(std::string_view text);
  // Length in 16-bit text units, as the name is shown.
  static int textUnits(std::string_view utf8);

  static void describe(TypeBuilder<ProfileHandler>& t);

 private:
  void InitializeProfile();
  void UpdateProfileUI();
  void SetPlayerName(std::string_view name);
  void SetPlayerAge(int age);
  void SetPlayerIcon(int icon);
  void ValidateInput(const std::string& name);
  void ValidateAge(const std::string& age);

  static void tint(const Ref<GameObject>& field, bool valid);
  static std::string textOf(const Ref<GameObject>& field);
  static void putText(const Ref<GameObject>& field, const std::string& text);
  const Sprite* iconPicture(int icon) const;

  Subscription nameEdits_ = 0;
  Subscription ageEdits_ = 0;
};

}  // namespace qz
