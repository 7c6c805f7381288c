// Widget state and change events: sliders, scroll bars, text inputs, toggles, images.
#include <string>
#include <vector>

#include "platform/ui/image.h"
#include "platform/ui/input_field.h"
#include "platform/ui/scrollbar.h"
#include "platform/ui/slider.h"
#include "platform/ui/toggle.h"
#include "platform/ui/toggle_group.h"
#include "platform/ui/ui_fixture.h"

namespace qz::test {
namespace {

using UiWidgetTest = UiFixture;

// Two listeners are attached, one storing each value and one that just counts, so both ways of
// listening must report the same changes.
TEST_F(UiWidgetTest, SliderClampsRoundsAndRaisesOncePerActualChange) {
  auto* s = world.createObject("Slider", &canvasObject->transform())->addComponent<Slider>();
  s->setMaxValue(10.f);
  s->setWholeNumbers(true);
  std::vector<float> seen;
  int calls = 0;
  s->onValueChanged.subscribe([&](float v) { seen.push_back(v); });
  s->onValueChangedCalls.addListener([&] { ++calls; });

  struct Step {
    float set;
    float value;
  } steps[] = {
      {3.4f, 3.f}, {3.2f, 3.f},  // rounds to the same whole number: no change
      {12.f, 10.f}, {15.f, 10.f}, {-1.f, 0.f}, {2.5f, 2.f},  // halves go to the even neighbour
      {2.f, 2.f},
  };
  // Seven sets raise four events: 3.4 gives 3, 12 gives 10, -1 gives 0 and 2.5 gives 2. The sets
  // to 3.2, 15 and 2 land on the value already held and stay silent.
  for (const Step& st : steps) {
    s->setValue(st.set);
    EXPECT_FLOAT_EQ(st.value, s->value()) << "set " << st.set;
  }
  EXPECT_EQ((std::vector<float>{3.f, 10.f, 0.f, 2.f}), seen);
  EXPECT_EQ(4, calls);

  // Narrowing the range moves the value and says so; the silent setter does not.
  s->setValue(8.f);
  seen.clear();
  // The value stands at 8 when the maximum drops from 10 to 5, so it is pulled to 5 and listeners
  // hear about it without a call to setValue.
  s->setMaxValue(5.f);
  EXPECT_FLOAT_EQ(5.f, s->value());
  s->setValueWithoutNotify(1.f);
  EXPECT_FLOAT_EQ(1.f, s->value());
  // (1 - 0) / (5 - 0) = 0.2, measured against the narrowed range.
  EXPECT_FLOAT_EQ(0.2f, s->normalizedValue());
  EXPECT_EQ((std::vector<float>{5.f}), seen);
}

TEST_F(UiWidgetTest, SliderMovesItsFillAndHandle) {
  GameObject* o = world.createObject("Slider", &canvasObject->transform());
  auto* fill = world.createObject("Fill", &o->transform())->addComponent<RectLayout>();
  auto* handle = world.createObject("Handle", &o->transform())->addComponent<RectLayout>();
  auto* s = o->addComponent<Slider>();
  s->fillRect = fill;
  s->handleRect = handle;
  s->setMinValue(-1.f);
  s->setValue(0.5f);
  EXPECT_FLOAT_EQ(0.f, fill->anchorMin.x);
  // The range is now -1 to 1, so 0.5 lies at (0.5 + 1) / 2 = 0.75. The fill stretches from 0 to
  // that point, and the handle is anchored at it.
  EXPECT_FLOAT_EQ(0.75f, fill->anchorMax.x);
  EXPECT_FLOAT_EQ(0.75f, handle->anchorMin.x);
  s->direction = SliderDirection::TopToBottom;
  s->setValue(0.f);
  // A value of 0 is half way through -1 to 1. From top to bottom the fill hangs from the upper
  // edge, so its lower anchor moves and the upper one stays at 1.
  EXPECT_FLOAT_EQ(0.5f, fill->anchorMin.y);
  EXPECT_FLOAT_EQ(1.f, fill->anchorMax.y);
}

TEST_F(UiWidgetTest, ScrollbarClampsAndSnapsToSteps) {
  auto* s = world.createObject("Bar", &canvasObject->transform())->addComponent<Scrollbar>();
  int changes = 0;
  s->onValueChanged.subscribe([&](float) { ++changes; });
  s->setValue(1.7f);
  EXPECT_FLOAT_EQ(1.f, s->value());
  // Five steps have four gaps, so the spacing is 1 / (5 - 1) = 0.25.
  s->numberOfSteps = 5;  // 0, .25, .5, .75, 1
  s->setValue(0.3f);
  EXPECT_FLOAT_EQ(0.25f, s->value());
  // 0.2 / 0.25 = 0.8 rounds to step 1, where 0.3 (1.2 steps) had already put the bar. No event
  // follows, which keeps the count at 2.
  s->setValue(0.2f);
  EXPECT_FLOAT_EQ(0.25f, s->value());
  EXPECT_EQ(2, changes);
}

TEST_F(UiWidgetTest, InputFieldRaisesChangesOnlyForNewText) {
  GameObject* o = world.createObject("Name", &canvasObject->transform());
  auto* shown = world.createObject("Text", &o->transform())->addComponent<Text>();
  auto* hint = world.createObject("Placeholder", &o->transform())->addComponent<Text>();
  auto* f = o->addComponent<InputField>();
  f->textComponent = shown;
  f->placeholder = hint;
  std::vector<std::string> events;
  f->onValueChanged.subscribe([&](const std::string& t) { events.push_back("changed " + t); });
  f->onEndEdit.subscribe([&](const std::string& t) { events.push_back("ended " + t); });

  // Setting text from code reports a change once and does not end the edit, so no "ended" entry
  // appears for it.
  f->setText("Ann");
  f->setText("Ann");
  EXPECT_EQ("Ann", shown->text);
  EXPECT_FALSE(hint->enabled());
  // Clearing the text is a change too: the event carries an empty string and the placeholder is
  // shown again.
  f->setText("");
  EXPECT_TRUE(hint->enabled());
  EXPECT_EQ((std::vector<std::string>{"changed Ann", "changed "}), events);

  // Typing replaces the text and always ends the edit, even with the same text.
  events.clear();
  EXPECT_TRUE(f->type("Bob"));
  EXPECT_TRUE(f->type("Bob"));
  // The repeated "Bob" raises the change event again, where the repeated setText above stayed
  // silent; two calls therefore give four entries.
  EXPECT_EQ((std::vector<std::string>{"changed Bob", "ended Bob", "changed Bob", "ended Bob"}), events);

  events.clear();
  f->interactable = false;
  // A field that is not interactable refuses the typing outright: false comes back, the old text
  // stays and no event is raised. Typing by path must refuse in the same way.
  EXPECT_FALSE(f->type("Eve"));
  EXPECT_EQ("Bob", f->text());
  EXPECT_TRUE(events.empty());
  std::string why;
  EXPECT_FALSE(UiSystem::typePath(world, "/Canvas/Name", "Eve", &why));
  f->interactable = true;
  EXPECT_TRUE(UiSystem::typePath(world, "/Canvas/Name", "Eve", &why)) << why;
  EXPECT_EQ("Eve", *UiSystem::textOf(*o));
}

TEST(UiInputFieldFilter, TypedTextFollowsContentTypeAndLimit) {
  // A limit of 0 means no limit. For whole numbers a minus sign is kept just at the front, so
  // "-12a3-4" gives "-1234" and "1-2" gives "12".
  struct Case {
    InputContentType type;
    int limit;
    // Text with bytes outside ASCII is written as hex escapes. The literal is broken before "b"
    // because b is a hex digit and would otherwise be read as part of \x80.
    const char* typed;
    // With a limit of 3, "a" takes 1 and the emoji 2, which fills it. With a limit of 2 the emoji
    // does not fit, and filtering stops there: the "b" after it is not kept although one place is
    // free.
    const char* kept;
  } cases[] = {
      {InputContentType::Standard, 0, "any thing!", "any thing!"},
      {InputContentType::IntegerNumber, 0, "-12a3-4", "-1234"},
      {InputContentType::IntegerNumber, 0, "1-2", "12"},
      {InputContentType::Alphanumeric, 0, "ab c_9\xC3\xA9", "abc9"},
      {InputContentType::Name, 0, "  jOHN  o'neil", "John O'neil"},
      {InputContentType::Name, 0, "ann '' lee", "Ann Lee"},
      {InputContentType::Standard, 4, "abcdef", "abcd"},
      {InputContentType::IntegerNumber, 3, "1x2345", "123"},  // refused characters do not count
      // Beyond the basic plane a character counts twice and is never split.
      {InputContentType::Standard, 3, "a\xF0\x9F\x98\x80" "b", "a\xF0\x9F\x98\x80"},
      {InputContentType::Standard, 2, "a\xF0\x9F\x98\x80" "b", "a"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    EXPECT_EQ(c.kept, InputField::filter(c.typed, c.type, c.limit));
  }
}

TEST_F(UiWidgetTest, ToggleRaisesOnChangeAndGroupKeepsOneOn) {
  auto* group = canvasObject->addComponent<ToggleGroup>();
  std::vector<std::string> events;
  auto make = [&](const std::string& name) {
    auto* t = world.createObject(name, &canvasObject->transform())->addComponent<Toggle>();
    t->setGroup(group);
    // The name is captured by value because the handler outlives this call; the event list is
    // captured by reference so that both toggles write to the same one.
    t->onValueChanged.subscribe([&events, name](bool on) { events.push_back(name + (on ? " on" : " off")); });
    return t;
  };
  Toggle* low = make("Low");
  Toggle* high = make("High");

  low->setIsOn(true);
  low->setIsOn(true);
  high->setIsOn(true);  // the group turns the other off first
  EXPECT_EQ((std::vector<std::string>{"Low on", "Low off", "High on"}), events);
  EXPECT_FALSE(low->isOn());

  // The player cannot switch the last one off; a group that allows it lets them.
  events.clear();
  // True here does not mean that the toggle changed: the press is accepted, yet the group keeps
  // its last toggle on. The path call below returns false instead, as the requested state was not
  // reached.
  EXPECT_TRUE(high->press());
  EXPECT_TRUE(high->isOn());
  std::string why;
  EXPECT_FALSE(UiSystem::togglePath(world, "/Canvas/High", false, &why));
  EXPECT_TRUE(events.empty());
  group->allowSwitchOff = true;
  EXPECT_TRUE(high->press());
  EXPECT_FALSE(group->anyTogglesOn());
  EXPECT_TRUE(UiSystem::togglePath(world, "/Canvas/Low", true, &why)) << why;
  EXPECT_EQ((std::vector<std::string>{"High off", "Low on"}), events);

  // Scene-configured calls run too, before the code handlers.
  std::vector<std::string> order;
  low->onValueChangedCalls.addListener([&] { order.push_back("scene"); });
  low->onValueChanged.subscribe([&](bool) { order.push_back("code"); });
  // Low was switched on by path above, so this is a real change and both kinds of listener run.
  low->setIsOn(false);
  EXPECT_EQ((std::vector<std::string>{"scene", "code"}), order);
}

TEST_F(UiWidgetTest, ImageFillAmountStaysWithinZeroAndOne) {
  auto* img = world.createObject("Bar", &canvasObject->transform())->addComponent<Image>();
  for (float v : {-0.5f, 0.25f, 1.5f}) {
    img->setFillAmount(v);
    EXPECT_FLOAT_EQ(Mathf::clamp01(v), img->fillAmount());
  }
  // The loop leaves the amount at 1, so this asks for 1.9 and must be held at 1.
  img->setFillAmount(img->fillAmount() + 0.9f);
  EXPECT_FLOAT_EQ(1.f, img->fillAmount());
}

TEST(UiSpriteRegistry, SameNameSameSpriteAndEmptyNameNone) {
  const Sprite* a = Sprites::find("Icon_Player_1");
  EXPECT_EQ(a, Sprites::find("Icon_Player_1"));
  EXPECT_NE(a, Sprites::find("Icon_Player_2"));
  EXPECT_EQ(nullptr, Sprites::find(""));
  // Defining a name that was already looked up fills in the existing sprite, so the pointer
  // obtained earlier sees the new texture.
  EXPECT_EQ(a, Sprites::define("Icon_Player_1", "ui/icon1.png"));
  EXPECT_EQ("ui/icon1.png", a->texture);
}

}  // namespace
}  // namespace qz::test
