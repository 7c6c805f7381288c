/*
 * Exercises the profile screen in two layers: the static name and age rules on their own, then a
 * whole ProfileHandler wired into a small scene. In the second layer build() creates the panel,
 * fields, icons and labels and runs one frame, after which a test types into the fields, confirms
 * or picks an icon. Results are read back from Prefs, the widgets and the recorded analytics
 * events. Prefs is the state shared between runs, so a test that wants an existing profile must
 * write it before build().
 */
#include <gtest/gtest.h>

#include <string>

#include "menus/ProfileHandler.h"
#include "menus/menus_fixture.h"
#include "platform/services/random.h"
#include "platform/ui/input_field.h"

namespace qz::test {
namespace {

// Units here are UTF-16 code units, with both limits included. A count of code points would get
// the car rows wrong: it gives 2 for the two cars, which must pass, and 12 for the last row, which
// must fail at 11 + 2 = 13.
TEST(ProfileRules, NameLengthIsFourToTwelveTextUnits) {
  const struct {
    const char* name;
    bool valid;
  } cases[] = {
      {"", false},
      {"Abc", false},
      {"Abcd", true},
      {"Abcdefghijkl", true},
      {"Abcdefghijklm", false},
      {"\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9", true},           // four accented letters: eight bytes, four units
      {"\xF0\x9F\x9A\x97\xF0\x9F\x9A\x97", true},           // two cars beyond the basic plane: four units
      {"Abcdefghijk\xF0\x9F\x9A\x97", false},              // eleven letters and a car: thirteen units
  };
  for (const auto& c : cases) EXPECT_EQ(ProfileHandler::isValidName(c.name), c.valid) << c.name;
}

// Both limits are included. Spaces around the number and a leading plus are accepted, while an
// inner space or a fraction is refused. The eleven-digit row is too large for a 32-bit int and
// must come back as no value, not as a wrapped number.
TEST(ProfileRules, AgeIsAWholeNumberFromTenToAHundred) {
  const struct {
    const char* text;
    bool valid;
  } cases[] = {
      {"10", true}, {"100", true}, {"9", false},    {"101", false},  {"", false},           {"abc", false},
      {"18.5", false}, {" 42 ", true}, {"+42", true}, {"-42", false}, {"99999999999", false}, {"4 2", false},
  };
  // Only the presence of a value is checked here; the quotes in the message make the spaces of a
  // failing row visible.
  for (const auto& c : cases) EXPECT_EQ(ProfileHandler::validAge(c.text).has_value(), c.valid) << '"' << c.text << '"';
}

class ProfileTest : public MenusFixture {
 protected:
  void build() {
    // Every reference the handler uses is filled in between beginBuild and endBuild, so the frame
    // at the end runs on a fully wired handler.
    world.beginBuild();
    // Both panels start inactive, so a test that finds one active knows the handler opened it.
    panel = object("ProfilePanel", false);
    mainPanel = object("MainMenu", false);
    name = object("Name", true, &panel->transform());
    name->addComponent<Image>();
    name->addComponent<InputField>();
    age = object("Age", true, &panel->transform());
    age->addComponent<Image>();
    age->addComponent<InputField>();
    GameObject* ui = object("Profile");
    h = ui->addComponent<ProfileHandler>();
    h->inputNameField = name;
    h->inputAgeField = age;
    // An icon's place in playerIcons is the number kept under "PlayerIcon", and its sprite carries
    // the same number: index 2 shows "icon2".
    for (int i = 0; i < 3; ++i) {
      auto* icon = object("Icon", true, &panel->transform())->addComponent<Image>();
      icon->sprite = Sprites::find("icon" + std::to_string(i));
      h->playerIcons.push_back(icon);
    }
    h->profileIcon = object("ProfileIcon")->addComponent<Image>();
    h->profilePanel = panel;
    h->mainMenu = mainPanel;
    h->playerNameText = object("NameText")->addComponent<Text>();
    h->playerAgeText = object("AgeText")->addComponent<Text>();
    h->playerIconImage = object("IconA")->addComponent<Image>();
    h->storePlayerIcon = object("IconB")->addComponent<Image>();
    h->settingPlayerIcon = object("IconC")->addComponent<Image>();
    setObjects = object("ProfileButton", false);
    h->setObjects = setObjects->addComponent<Button>();
    world.endBuild();
    world.frame(0.02f);
  }
  InputField& field(GameObject* o) { return *o->getComponent<InputField>(); }
  Color tintOf(GameObject* o) { return o->getComponent<Image>()->color; }
  // Plays the whole confirm step: both fields are edited first, then the back button does the
  // checking and storing.
  void confirm(const char* typedName, const char* typedAge) {
    field(name).type(typedName);
    field(age).type(typedAge);
    h->OnBackButtonPressed();
  }
  // Lists the player, store and settings images in that order. profileIcon is not among them and
  // needs its own check.
  std::vector<const Sprite*> shownIcons() const {
    return {h->playerIconImage->sprite, h->storePlayerIcon->sprite, h->settingPlayerIcon->sprite};
  }

  ProfileHandler* h = nullptr;
  // These are set by build() and hold no usable value before it, so each test calls build() first.
  GameObject *panel, *mainPanel, *name, *age, *setObjects;
};

// Nothing is in Prefs here, so the handler has to write the defaults itself. The age label shows
// 0, which lies outside the range validAge accepts: the defaults are not held to the entry rules.
TEST_F(ProfileTest, TheFirstRunOpensThePanelWithDefaultsShownEverywhere) {
  build();
  EXPECT_TRUE(panel->activeSelf());
  EXPECT_TRUE(setObjects->activeSelf());
  EXPECT_EQ(Prefs::getString("userName"), "Player Name");
  EXPECT_TRUE(Prefs::hasKey("userAge"));
  EXPECT_TRUE(Prefs::hasKey("PlayerIcon"));
  EXPECT_EQ(h->playerNameText->text, "Player Name");
  EXPECT_EQ(h->playerAgeText->text, "0");
  const Sprite* first = Sprites::find("icon0");
  EXPECT_EQ(shownIcons(), (std::vector<const Sprite*>{first, first, first}));
}

// The profile is stored before build() because the handler reads it while starting.
// "HasOpenedPlayerProfiler" is left unset, so the three profile keys alone are enough to keep the
// panel shut.
TEST_F(ProfileTest, ALaterRunLeavesThePanelAndTheStoredProfileAlone) {
  Prefs::setString("userName", "Robin");
  Prefs::setInt("userAge", 33);
  Prefs::setInt("PlayerIcon", 2);
  build();
  EXPECT_FALSE(panel->activeSelf());
  EXPECT_EQ(h->playerNameText->text, "Robin");
  EXPECT_EQ(h->playerAgeText->text, "33");
  EXPECT_EQ(shownIcons()[1], Sprites::find("icon2"));
}

// The tint follows each edit, with no confirm needed: "Bob" has three units and fails, "Bobby" has
// five and passes.
TEST_F(ProfileTest, EditsTintTheirFieldRedWhileTheyBreakTheRules) {
  build();
  field(name).type("Bob");
  EXPECT_EQ(tintOf(name), Color::red());
  field(name).type("Bobby");
  EXPECT_EQ(tintOf(name), Color::white());
  field(age).type("101");
  EXPECT_EQ(tintOf(age), Color::red());
  // Typing replaces the old text. If it were appended, the field would hold 101100 and stay red.
  field(age).type("100");
  EXPECT_EQ(tintOf(age), Color::white());
}

TEST_F(ProfileTest, AValidProfileIsStoredAndMarkedDone) {
  build();
  confirm("Robin", "33");
  EXPECT_EQ(Prefs::getString("userName"), "Robin");
  EXPECT_EQ(Prefs::getInt("userAge"), 33);
  EXPECT_EQ(h->playerNameText->text, "Robin");
  EXPECT_FALSE(panel->activeSelf());
  EXPECT_TRUE(mainPanel->activeSelf());
  EXPECT_EQ(Prefs::getInt("HasOpenedPlayerProfiler"), 1);
  // The recorder gives null when no such event was sent, so the assert must come before the
  // parameters are read.
  const AnalyticsEvent* e = analyticsRecorder().last("Profiler_ValidInput");
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(*e->param("user_name"), AnalyticsValue(std::string("Robin")));
  // A valid age is sent as a 64-bit integer, unlike the default age in the invalid case, which is
  // sent as text. The comparison covers type as well as value.
  EXPECT_EQ(*e->param("user_age"), AnalyticsValue(std::int64_t{33}));
  EXPECT_EQ(*e->param("validation_status"), AnalyticsValue(std::string("valid")));
  EXPECT_EQ(events("Profiler_InvalidInput"), 0);
}

TEST_F(ProfileTest, InvalidEntriesAreReplacedByAGeneratedNameAndEighteen) {
  build();
  // A fixed seed makes the generated name the same on each run. The checks below still test only
  // its form and range, so they do not depend on the generator's sequence.
  Random::seed(7);
  confirm("", "9");
  const std::string generated = field(name).text();
  // "Player_" has 7 characters and the number has 4, so the result is 11 long and itself passes
  // the 4 to 12 rule. This is an assert because the substr and stoi below rely on that length.
  ASSERT_EQ(generated.size(), 11u);
  EXPECT_EQ(generated.substr(0, 7), "Player_");
  const int n = std::stoi(generated.substr(7));
  EXPECT_GE(n, 1000);
  EXPECT_LE(n, 9998);
  EXPECT_EQ(Prefs::getString("userName"), generated);
  EXPECT_EQ(field(age).text(), "18");
  EXPECT_EQ(Prefs::getInt("userAge"), 18);
  EXPECT_EQ(h->playerNameText->text, generated);
  EXPECT_EQ(Prefs::getInt("HasOpenedPlayerProfiler"), 1);
  // A refused confirm leaves two events: this one keeps what the player typed, and
  // "Profiler_DefaultsApplied" holds what replaced it.
  const AnalyticsEvent* typed = analyticsRecorder().last("Profiler_InvalidInput");
  ASSERT_NE(typed, nullptr);
  EXPECT_EQ(*typed->param("entered_name"), AnalyticsValue(std::string("")));
  EXPECT_EQ(*typed->param("entered_age"), AnalyticsValue(std::string("9")));
  const AnalyticsEvent* applied = analyticsRecorder().last("Profiler_DefaultsApplied");
  ASSERT_NE(applied, nullptr);
  EXPECT_EQ(*applied->param("dynamic_name"), AnalyticsValue(generated));
  EXPECT_EQ(*applied->param("default_age"), AnalyticsValue(std::string("18")));
}

TEST_F(ProfileTest, OnlyTheReplacedFieldIsStoredWhenTheOtherIsValid) {
  build();
  confirm("Robin", "abc");
  // "Player Name" is the default that build() put into Prefs on this first run.
  EXPECT_EQ(Prefs::getString("userName"), "Player Name");  // the typed name stays unstored
  EXPECT_EQ(Prefs::getInt("userAge"), 18);
  EXPECT_EQ(field(name).text(), "Robin");
}

TEST_F(ProfileTest, PickingAnIconStoresItAndShowsItInEveryPlace) {
  build();
  // The argument is an index into playerIcons. Despite its name, the call sets the choice: it
  // stores the index, updates the images and sends one event.
  h->GetPlayerIcon(1);
  EXPECT_EQ(Prefs::getInt("PlayerIcon"), 1);
  const Sprite* second = Sprites::find("icon1");
  EXPECT_EQ(h->profileIcon->sprite, second);
  EXPECT_EQ(shownIcons(), (std::vector<const Sprite*>{second, second, second}));
  EXPECT_EQ(events("PlayerIconChange"), 1);
}

}  // namespace
}  // namespace qz::test
