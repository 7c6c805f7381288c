/*
 * Keeps the player's name, age and icon in the preference store and mirrors them in the menu. On a
 * first run start seeds a profile; it then listens to both input fields, whose edits only tint
 * them. Leaving the panel reads the fields, stores them if both pass the rules, and otherwise
 * fills in a generated name or default age for whichever failed. The setters only write the store,
 * so UpdateProfileUI has to follow them for the labels and icons to change.
 */
#include "menus/ProfileHandler.h"

#include <cctype>
#include <climits>

#include "core/pref_keys.h"
#include "core/set_active.h"
#include "platform/prefs/prefs.h"
#include "platform/services/analytics.h"
#include "platform/services/log.h"
#include "platform/services/random.h"
#include "platform/ui/input_field.h"

namespace qz {

QZ_DESCRIBE(ProfileHandler) { ProfileHandler::describe(t); }

void ProfileHandler::describe(TypeBuilder<ProfileHandler>& t) {
  t.field("inputNameField", &ProfileHandler::inputNameField);
  t.field("inputAgeField", &ProfileHandler::inputAgeField);
  t.field("playerIcons", &ProfileHandler::playerIcons);
  t.field("profileIcon", &ProfileHandler::profileIcon);
  t.field("profilePanel", &ProfileHandler::profilePanel);
  t.field("mainMenu", &ProfileHandler::mainMenu);
  t.field("playerNameText", &ProfileHandler::playerNameText);
  t.field("playerAgeText", &ProfileHandler::playerAgeText);
  t.field("playerIconImage", &ProfileHandler::playerIconImage);
  t.field("storePlayerIcon", &ProfileHandler::storePlayerIcon);
  t.field("settingPlayerIcon", &ProfileHandler::settingPlayerIcon);
  t.field("setObjects", &ProfileHandler::setObjects);
  t.method("GetPlayerIcon", &ProfileHandler::GetPlayerIcon);
  t.method("GetName", &ProfileHandler::GetName);
  t.method("GetAge", &ProfileHandler::GetAge);
  t.method("OnBackButtonPressed", &ProfileHandler::OnBackButtonPressed);
}

// ---- rules ----

int ProfileHandler::textUnits(std::string_view utf8) {
  // For an 'a', a two-byte letter and a four-byte emoji the count is 1 + 1 + 2 = 4, though the
  // text holds 7 bytes.
  int units = 0;
  for (size_t i = 0; i < utf8.size();) {
    const auto lead = static_cast<unsigned char>(utf8[i]);
    // The lead byte's top bits give the length: below 0x80 one byte, 110 two, 1110 three, 11110
    // four. Any other byte, such as a stray continuation byte, counts as one unit and moves on by
    // one, so the loop cannot stall.
    const size_t len = lead < 0x80 ? 1 : lead >> 5 == 0x6 ? 2 : lead >> 4 == 0xE ? 3 : lead >> 3 == 0x1E ? 4 : 1;
    units += len == 4 ? 2 : 1;  // beyond the basic plane a character takes a surrogate pair
    i += len;
  }
  return units;
}

bool ProfileHandler::isValidName(std::string_view name) {
  const int n = textUnits(name);
  return n >= MinNameLength && n <= MaxNameLength;
}

std::optional<int> ProfileHandler::parseWholeNumber(std::string_view text) {
  // The cast matters: isspace is undefined for negative char values, which bytes of non-ASCII text
  // can have.
  auto space = [](char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; };
  while (!text.empty() && space(text.front())) text.remove_prefix(1);
  while (!text.empty() && space(text.back())) text.remove_suffix(1);
  bool negative = false;
  if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
    negative = text.front() == '-';
    text.remove_prefix(1);
  }
  // Empty text, blanks alone or a lone sign have no digits and give no number.
  if (text.empty()) return std::nullopt;
  long long v = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    v = v * 10 + (c - '0');
    // One past INT_MAX is allowed here because INT_MIN has that magnitude: with 32-bit int,
    // "-2147483648" parses, while "2147483648" is rejected once the sign is known. Checking at
    // each digit keeps `v` from overflowing on long input.
    if (v > static_cast<long long>(INT_MAX) + 1) return std::nullopt;
  }
  if (negative) v = -v;
  if (v < INT_MIN || v > INT_MAX) return std::nullopt;
  return static_cast<int>(v);
}

std::optional<int> ProfileHandler::validAge(std::string_view text) {
  const std::optional<int> age = parseWholeNumber(text);
  // Both age limits are inclusive; text that is no number and a number out of range give the same
  // empty result.
  if (!age || *age < MinAge || *age > MaxAge) return std::nullopt;
  return age;
}

// ---- fields ----

std::string ProfileHandler::textOf(const Ref<GameObject>& field) {
  const InputField* input = field ? field->getComponent<InputField>() : nullptr;
  return input ? input->text() : std::string();
}

void ProfileHandler::putText(const Ref<GameObject>& field, const std::string& text) {
  if (InputField* input = field ? field->getComponent<InputField>() : nullptr) input->setText(text);
}

void ProfileHandler::tint(const Ref<GameObject>& field, bool valid) {
  if (Image* image = field ? field->getComponent<Image>() : nullptr)
    image->color = valid ? Color::white() : Color::red();
}

const Sprite* ProfileHandler::iconPicture(int icon) const {
  // A stored icon id outside the list, or an empty slot, gives null rather than an index past the
  // end.
  if (icon < 0 || icon >= int(playerIcons.size()) || !playerIcons[size_t(icon)]) return nullptr;
  return playerIcons[size_t(icon)]->sprite;
}

// ---- lifecycle ----

void ProfileHandler::start() {
  InitializeProfile();
  if (InputField* name = inputNameField ? inputNameField->getComponent<InputField>() : nullptr)
    nameEdits_ = name->onValueChanged.subscribe([this](const std::string& text) { ValidateInput(text); });
  if (InputField* age = inputAgeField ? inputAgeField->getComponent<InputField>() : nullptr)
    ageEdits_ = age->onValueChanged.subscribe([this](const std::string& text) { ValidateAge(text); });
  setActive(setObjects, true);
}

void ProfileHandler::onDestroy() {
  // The handlers capture `this`, so they must be gone before the component is; a field that
  // outlives it would otherwise call into a destroyed object.
  if (InputField* name = inputNameField ? inputNameField->getComponent<InputField>() : nullptr)
    name->onValueChanged.unsubscribe(nameEdits_);
  if (InputField* age = inputAgeField ? inputAgeField->getComponent<InputField>() : nullptr)
    age->onValueChanged.unsubscribe(ageEdits_);
}

void ProfileHandler::InitializeProfile() {
  // The stored name marks the profile as set up; writing it below means the next start skips this
  // branch.
  if (!hasPref(keys::userName)) {  // first run
    setActive(profilePanel, true);
    SetPlayerIcon(0);
    SetPlayerName(keys::kFirstUserName);
    SetPlayerAge(0);
  }
  UpdateProfileUI();
}

void ProfileHandler::UpdateProfileUI() {
  if (playerNameText) playerNameText->text = readPref(keys::userName);
  if (playerAgeText) playerAgeText->text = std::to_string(readPref(keys::userAge));
  // One lookup feeds all three images; an unusable icon id sets their picture to null.
  const Sprite* icon = iconPicture(readPref(keys::PlayerIcon));
  for (const Ref<Image>* shown : {&playerIconImage, &storePlayerIcon, &settingPlayerIcon})
    if (*shown) (*shown)->sprite = icon;
}

void ProfileHandler::SetPlayerName(std::string_view name) { writePref(keys::userName, name); }
void ProfileHandler::SetPlayerAge(int age) { writePref(keys::userAge, age); }
void ProfileHandler::SetPlayerIcon(int icon) { writePref(keys::PlayerIcon, icon); }

void ProfileHandler::ValidateInput(const std::string& name) { tint(inputNameField, isValidName(name)); }

void ProfileHandler::ValidateAge(const std::string& age) { tint(inputAgeField, validAge(age).has_value()); }

// ---- handlers ----

void ProfileHandler::GetPlayerIcon(int playerNum) {
  SetPlayerIcon(playerNum);
  // profileIcon is set here because UpdateProfileUI does not cover it.
  if (profileIcon) profileIcon->sprite = iconPicture(playerNum);
  UpdateProfileUI();
  analytics().logEvent("PlayerIconChange");
}

void ProfileHandler::GetName() { SetPlayerName(textOf(inputNameField)); }

void ProfileHandler::GetAge() {
  const std::string text = textOf(inputAgeField);
  // Takes whatever whole number an int holds; OnBackButtonPressed applies the age limits itself.
  const std::optional<int> age = parseWholeNumber(text);
  if (!age) {
    Log::warning("profile: the age '{}' is not a whole number; the stored age stays", text);
    return;
  }
  SetPlayerAge(*age);
}

void ProfileHandler::OnBackButtonPressed() {
  const std::string name = textOf(inputNameField);
  const std::string ageText = textOf(inputAgeField);
  const bool nameValid = isValidName(name);
  const std::optional<int> age = validAge(ageText);

  if (nameValid && age) {
    GetName();
    GetAge();
    analytics().logEvent("Profiler_ValidInput", {{"user_name", name},
                                                 {"user_age", std::int64_t{*age}},
                                                 {"validation_status", std::string("valid")}});
  } else {
    analytics().logEvent("Profiler_InvalidInput", {{"entered_name", name},
                                                   {"entered_age", ageText},
                                                   {"validation_status", std::string("invalid")}});
    if (!nameValid) {
      Log::debug("Name is invalid. Setting dynamic name.");
      // The generated name goes into the field first because GetName stores what the field holds,
      // not an argument.
      putText(inputNameField, std::string(kGeneratedNamePrefix) +
                                  std::to_string(Random::range(kGeneratedNameMin, kGeneratedNameEnd)));
      GetName();
    }
    if (!age) {
      Log::debug("Age is invalid. Setting default age.");
      putText(inputAgeField, std::string(kDefaultAge));
      GetAge();
    }
    analytics().logEvent("Profiler_DefaultsApplied",
                         {{"dynamic_name", textOf(inputNameField)}, {"default_age", textOf(inputAgeField)}});
  }

  // Runs on both paths after the profile writes, so the labels are up to date before the menu is
  // shown.
  UpdateProfileUI();
  setActive(mainMenu, true);
  setActive(profilePanel, false);
  writePref(keys::HasOpenedPlayerProfiler, 1);
  // The flush comes after the last preference write, so it covers the profile and the flag above
  // together.
  Prefs::flush();
  analytics().logEvent("Profiler_UseEnter");
}

}  // namespace qz
