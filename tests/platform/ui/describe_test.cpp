// The widgets' scene descriptions: each field a scene file sets lands in the right member.
#include <nlohmann/json.hpp>

#include <functional>
#include <string>

#include "platform/reflect/field_codec.h"
#include "platform/reflect/type_info.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/input_field.h"
#include "platform/ui/panel_group.h"
#include "platform/ui/slider.h"
#include "platform/ui/text.h"
#include "platform/ui/toggle.h"
#include "platform/ui/ui_fixture.h"

namespace qz::test {
namespace {

using UiDescribeTest = UiFixture;

// Each row takes the path of a scene field: the registry finds the type by name, the type finds
// the field, read() applies the JSON value to a new widget, holds looks at the member itself, and
// write() must give the same JSON back. Checking the member as well as the round trip catches a
// field wired to the wrong member, which would still read back what was written.
TEST_F(UiDescribeTest, SceneFieldsReachTheWidgets) {
  struct Case {
    const char* type;
    const char* field;
    // Serves as both the input and the expected output, so enum values must be spelled as the
    // writer spells them. JSON numbers compare by value, so 5 matches 5.0.
    nlohmann::json value;
    // The static_cast in each row is valid only because the row's type string names the same
    // class; change the two together.
    std::function<bool(Component&)> holds;
  } cases[] = {
      {"Image", "sprite", "Icon_Star",
       [](Component& c) { return static_cast<Image&>(c).sprite == Sprites::find("Icon_Star"); }},
      {"Image", "sprite", nullptr, [](Component& c) { return static_cast<Image&>(c).sprite == nullptr; }},
      {"Image", "imageType", "Filled", [](Component& c) { return static_cast<Image&>(c).type == ImageType::Filled; }},
      {"Image", "fillAmount", 0.5, [](Component& c) { return static_cast<Image&>(c).fillAmount() == 0.5f; }},
      {"Image", "raycastTarget", false, [](Component& c) { return !static_cast<Image&>(c).raycastTarget; }},
      {"Text", "alignment", "MiddleCenter",
       [](Component& c) { return static_cast<Text&>(c).alignment == TextAnchor::MiddleCenter; }},
      {"Text", "text", "GO", [](Component& c) { return static_cast<Text&>(c).text == "GO"; }},
      {"Slider", "maxValue", 5, [](Component& c) { return static_cast<Slider&>(c).maxValue() == 5.f; }},
      {"Slider", "wholeNumbers", true, [](Component& c) { return static_cast<Slider&>(c).wholeNumbers(); }},
      {"Toggle", "isOn", true, [](Component& c) { return static_cast<Toggle&>(c).isOn(); }},
      {"Button", "interactable", false, [](Component& c) { return !static_cast<Button&>(c).interactable; }},
      {"InputField", "contentType", "IntegerNumber",
       [](Component& c) { return static_cast<InputField&>(c).contentType == InputContentType::IntegerNumber; }},
      {"InputField", "text", "18", [](Component& c) { return static_cast<InputField&>(c).text() == "18"; }},
      {"PanelGroup", "blocksRaycasts", false, [](Component& c) { return !static_cast<PanelGroup&>(c).blocksRaycasts; }},
      {"Canvas", "sortOrder", 3, [](Component& c) { return static_cast<Canvas&>(c).sortOrder == 3; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.type) + "." + c.field);
    const TypeInfo* type = TypeRegistry::instance().find(c.type);
    ASSERT_NE(nullptr, type);
    const FieldInfo* field = type->field(c.field);
    ASSERT_NE(nullptr, field);
    // A new object for each row keeps values set by earlier rows from satisfying a later check.
    Component* widget = world.createObject(c.type, &canvasObject->transform())->addComponent(*type);
    ASSERT_NE(nullptr, widget);
    FieldReader reader;
    EXPECT_TRUE(field->read(*widget, c.value, reader)) << reader.error();
    EXPECT_TRUE(c.holds(*widget));
    nlohmann::json back;
    FieldWriter writer;
    field->write(*widget, back, writer);
    // Fractions here should be exact in binary, as 0.5 is; a value such as 0.1 would change on its
    // way through a float and no longer compare equal.
    EXPECT_EQ(c.value, back);
  }
}

TEST_F(UiDescribeTest, BadSpriteValueIsRefused) {
  auto* image = world.createObject("I", &canvasObject->transform())->addComponent<Image>();
  const FieldInfo* f = image->typeInfo().field("sprite");
  ASSERT_NE(nullptr, f);
  FieldReader reader;
  // A number is no sprite name, so read() has to return false and leave a message in the reader
  // that says what was expected.
  EXPECT_FALSE(f->read(*image, 12, reader));
  EXPECT_NE(std::string::npos, reader.error().find("sprite name")) << reader.error();
}

TEST_F(UiDescribeTest, ScenarioCallsReachWidgetMethods) {
  auto* s = world.createObject("S", &canvasObject->transform())->addComponent<Slider>();
  // Methods are called by their string name with the argument wrapped in an Arg. The true result
  // says the name was found, so the value is checked separately to show that the call took effect.
  EXPECT_TRUE(s->callMethod("setValue", Arg::ofFloat(0.25f)));
  EXPECT_FLOAT_EQ(0.25f, s->value());
  int clicks = 0;
  auto* b = world.createObject("B", &canvasObject->transform())->addComponent<Button>();
  // Counts instead of setting a flag, so a click that fired the event twice would fail too.
  b->onClick.addListener([&] { ++clicks; });
  EXPECT_TRUE(b->callMethod("click"));
  EXPECT_EQ(1, clicks);
}

}  // namespace
}  // namespace qz::test
