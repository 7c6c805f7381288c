/*
 * Checks the registry that maps component types to descriptions of their fields and methods, and
 * the parsing of text into method arguments. The registry tests share one process-wide instance
 * whose entries outlast a test, so each uses component types of its own. They take the address of
 * an entry early and compare it after registration, since code holding a reference must see the
 * completed description. The last test registers a derived type before its base and then reaches
 * base members through the derived entry.
 */
#include "platform/reflect/type_info.h"

#include <gtest/gtest.h>

#include "platform/reflect/reflect.h"

namespace qz {
namespace {

// Must not be registered before the test runs, since the test expects the entry it first gets to
// have no create function.
class TypeInfoTestLate : public Component {
 public:
  int n = 0;
  void poke() {}
};

class TypeInfoTestNamed : public Component {};

TEST(TypeRegistry, RegistrationAfterFirstUseCompletesTheSameEntry) {
  // Another file asked for the type before its description ran.
  const TypeInfo& bare = typeInfoOf<TypeInfoTestLate>();
  EXPECT_FALSE(bare.create);

  const TypeInfo& full = registerComponent<TypeInfoTestLate>("TypeInfoTestLate", [](TypeBuilder<TypeInfoTestLate>& t) {
    t.field("n", &TypeInfoTestLate::n);
    t.method("poke", &TypeInfoTestLate::poke);
  });
  // Compares addresses, not contents: registration fills in the existing entry, so the reference
  // taken earlier sees the name, field and method below without another lookup.
  EXPECT_EQ(&full, &bare);
  EXPECT_EQ(bare.name, "TypeInfoTestLate");
  EXPECT_TRUE(bare.create);
  ASSERT_NE(bare.field("n"), nullptr);
  ASSERT_NE(bare.method("poke"), nullptr);
  EXPECT_EQ(bare.method("poke")->param, ArgKind::None);
  EXPECT_EQ(bare.field("missing"), nullptr);

  const TypeRegistry& reg = TypeRegistry::instance();
  EXPECT_EQ(reg.find("TypeInfoTestLate"), &bare);
  EXPECT_EQ(reg.find(typeid(TypeInfoTestLate)), &bare);
  EXPECT_EQ(reg.find(typeid(TypeInfoTestLate).name()), nullptr);  // the stand-in name is gone

  // Describing it again (a second registration) keeps one entry and one copy of each field.
  registerComponent<TypeInfoTestLate>("TypeInfoTestLate",
                                      [](TypeBuilder<TypeInfoTestLate>& t) { t.field("n", &TypeInfoTestLate::n); });
  EXPECT_EQ(reg.find("TypeInfoTestLate"), &bare);
  EXPECT_EQ(bare.fields.size(), 1u);
  // The second description lists only the field, yet poke is still there: describing a type again
  // adds to or replaces what is known and does not clear the rest.
  EXPECT_EQ(bare.methods.size(), 1u);
}

TEST(TypeRegistry, PlaceholderByNameBecomesTheRegisteredType) {
  // Here the entry starts from a name alone, with no C++ type attached. Registration has to match
  // it by that name and then make it findable by typeid as well.
  TypeInfo placeholder;
  placeholder.name = "TypeInfoTestNamed";
  TypeInfo& p = TypeRegistry::instance().add(std::move(placeholder));
  // With no description function the type still gets its name and its create function.
  const TypeInfo& full = registerComponent<TypeInfoTestNamed>("TypeInfoTestNamed", nullptr);
  EXPECT_EQ(&full, &p);
  EXPECT_EQ(TypeRegistry::instance().find(typeid(TypeInfoTestNamed)), &p);
  EXPECT_TRUE(p.create);
}

TEST(Arg, ParsesTextAsEachKind) {
  struct Case {
    ArgKind kind;
    const char* text;
    bool ok;
    Arg expect;
  };
  // The whole text has to fit the kind: 4.2 is no Int, 2.5x is no Float, and 99999999999 is beyond
  // a 32-bit int. None accepts only empty text among these rows, and an object path is refused
  // because text alone does not parse to an Object.
  const Case cases[] = {
      {ArgKind::Int, "42", true, Arg::ofInt(42)},
      {ArgKind::Int, "-3", true, Arg::ofInt(-3)},
      {ArgKind::Int, "+7", true, Arg::ofInt(7)},
      {ArgKind::Int, "4.2", false, {}},
      {ArgKind::Int, "", false, {}},
      {ArgKind::Int, "99999999999", false, {}},
      {ArgKind::Float, "2.5", true, Arg::ofFloat(2.5f)},
      {ArgKind::Float, "3", true, Arg::ofFloat(3.f)},
      {ArgKind::Float, "2.5x", false, {}},
      {ArgKind::Bool, "true", true, Arg::ofBool(true)},
      {ArgKind::Bool, "0", true, Arg::ofBool(false)},
      {ArgKind::Bool, "yes", false, {}},
      {ArgKind::Text, "two words", true, Arg::ofText("two words")},
      {ArgKind::None, "", true, Arg::none()},
      {ArgKind::None, "1", false, {}},
      {ArgKind::Object, "/Canvas", false, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(toString(c.kind)) + " '" + c.text + "'");
    Arg out;
    ASSERT_EQ(Arg::parse(c.kind, c.text, out), c.ok);
    // A refused parse promises nothing here about the contents of out, so they are compared only
    // after success.
    if (!c.ok) continue;
    EXPECT_EQ(out.kind, c.kind);
    // The payloads are all compared, whatever the kind, so parsing must leave the unused ones as
    // the Arg factories do.
    EXPECT_EQ(out.i, c.expect.i);
    EXPECT_EQ(out.f, c.expect.f);
    EXPECT_EQ(out.b, c.expect.b);
    EXPECT_EQ(out.s, c.expect.s);
  }
}

struct PanelBase : Component {
  int opened = 0;
  void open() { ++opened; }
};
struct ShopPanel : PanelBase {
  int price = 0;
};

TEST(TypeRegistryBases, ADerivedTypeRegisteredFirstStillTakesOverItsBase) {
  // The derived description comes first, as it may when files register in another order.
  registerComponent<ShopPanel>("ShopPanel", [](TypeBuilder<ShopPanel>& t) {
    // PanelBase has no description yet at this point; the link has to hold until the registration
    // below supplies one.
    t.base<PanelBase>();
    t.field("price", &ShopPanel::price);
  });
  registerComponent<PanelBase>("PanelBase", [](TypeBuilder<PanelBase>& t) {
    t.field("opened", &PanelBase::opened);
    t.method("open", &PanelBase::open);
  });
  const TypeInfo* shop = TypeRegistry::instance().find("ShopPanel");
  ASSERT_NE(shop, nullptr);
  EXPECT_NE(shop->field("price"), nullptr);
  // The field was described after ShopPanel was, so finding it here shows that base members are
  // not limited to those known when the derived type was registered.
  EXPECT_NE(shop->field("opened"), nullptr);
  ASSERT_NE(shop->method("open"), nullptr);
  ShopPanel panel;
  // The method was described for PanelBase but runs on a ShopPanel. The empty Arg stands for no
  // argument, and the counter shows that this very object was changed.
  shop->method("open")->call(panel, Arg{});
  EXPECT_EQ(panel.opened, 1);
}

}  // namespace
}  // namespace qz
