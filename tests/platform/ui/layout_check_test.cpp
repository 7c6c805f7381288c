// The layout check on small screens built in code: what it reports and what it lets pass, with
// the window's own font metrics and the theme's colours.
#include "platform/ui/layout_check.h"

#include <algorithm>
#include <string>
#include <vector>

#include "platform/ui/backdrop.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "platform/ui/text_metrics.h"
#include "platform/ui/ui_style.h"
#include "platform/ui/ui_fixture.h"

namespace qz::test {
namespace {

class LayoutCheck : public UiFixture {
 protected:
  // An opaque dark screen background, so texts are judged against it and not the 3D view.
  LayoutCheck() { image(element("Background", {0, 0, 1920, 1080}), {0.1f, 0.1f, 0.15f, 1.f}); }

  static Image* image(GameObject* o, Color c) {
    auto* i = o->addComponent<Image>();
    i->color = c;
    return i;
  }
  static Text* label(GameObject* o, const std::string& s, int size = 24, Color c = Color::white()) {
    auto* t = o->addComponent<Text>();
    t->text = s;
    t->fontSize = size;
    t->color = c;
    t->alignment = TextAnchor::MiddleCenter;
    return t;
  }
  GameObject* button(const std::string& name, const Rect& r, const std::string& text, GameObject* parent = nullptr) {
    GameObject* b = element(name, r, parent);
    image(b, {0.16f, 0.39f, 0.75f, 1.f});
    b->addComponent<Button>();
    label(element("Label", {0, 0, r.width, r.height}, b), text);
    return b;
  }

  std::vector<LayoutProblem> problems(const LayoutCheckOptions& options = {}) { return checkLayout(world, options); }
  static std::vector<std::string> kinds(const std::vector<LayoutProblem>& found) {
    std::vector<std::string> k;
    for (const LayoutProblem& p : found) k.push_back(p.kind);
    return k;
  }
  static std::string all(const std::vector<LayoutProblem>& found) {
    std::string s;
    for (const LayoutProblem& p : found) s += p.kind + ": " + p.what + "\n";
    return s;
  }
};

TEST_F(LayoutCheck, AButtonsOwnLabelIsMeantAStrangersLabelIsNot) {
  button("Play", {800, 500, 300, 80}, "PLAY");
  EXPECT_TRUE(problems().empty()) << all(problems());

  label(element("Stray", {850, 520, 200, 40}), "Player Name");
  const auto found = problems();
  // Over the button and over its label.
  ASSERT_EQ(kinds(found), (std::vector<std::string>{"overlap", "overlap"})) << all(found);
  EXPECT_NE(found[0].what.find("/Canvas/Stray"), std::string::npos) << found[0].what;
  EXPECT_NE(found[0].what.find("/Canvas/Play"), std::string::npos) << found[0].what;
}

TEST_F(LayoutCheck, TwoLabelsOfOneTileOverEachOtherOverlap) {
  GameObject* tile = element("Tile", {100, 100, 200, 120});
  image(tile, {0.17f, 0.23f, 0.37f, 1.f});
  label(element("Name", {0, 0, 200, 120}, tile), "Spoiler");
  label(element("Price", {0, 0, 200, 120}, tile), "100");
  EXPECT_EQ(kinds(problems()), std::vector<std::string>{"overlap"}) << all(problems());
}

TEST_F(LayoutCheck, ALabelWhollyOnAStrangersCardIsMeantAcrossItsEdgeIsNot) {
  GameObject* card = element("Stats", {100, 400, 300, 200});
  image(card, {0.04f, 0.06f, 0.10f, 0.8f});
  card->addComponent<UiStyle>()->role = UiRole::Plate;
  GameObject* caption = element("Caption", {120, 540, 200, 40});
  label(caption, "Speed");
  EXPECT_TRUE(problems().empty()) << all(problems());
  caption->getComponent<RectLayout>()->anchoredPosition = {320, 540};
  EXPECT_EQ(kinds(problems()), std::vector<std::string>{"straddles"}) << all(problems());
}

TEST_F(LayoutCheck, ABackdropPutsWhatIsUnderItOutOfPlayAndTakesThePointer) {
  button("Play", {800, 500, 300, 80}, "PLAY");
  // The popup hides the right half of the menu's button.
  GameObject* popup = element("Popup", {950, 300, 600, 400});
  popup->addComponent<Backdrop>();
  image(popup, {0.11f, 0.15f, 0.26f, 1.f});
  label(element("Title", {0, 300, 600, 80}, popup), "Your Profile", 40);
  button("Done", {150, 40, 300, 80}, "Done", popup);
  EXPECT_TRUE(problems().empty()) << all(problems());

  // The menu's button lies under the dim part and under the popup: the pointer gets neither.
  EXPECT_EQ(&UiSystem::raycast(world, {100, 100})->gameObject(), popup);
  EXPECT_EQ(&UiSystem::raycast(world, {850, 540})->gameObject(), popup);

  // Without the backdrop the same popup is a stranger over the menu's button and its label.
  popup->getComponent<Backdrop>()->setEnabled(false);
  EXPECT_EQ(&UiSystem::raycast(world, {850, 540})->gameObject(), world.findByPath("/Canvas/Play/Label"));
  EXPECT_EQ(kinds(problems()), (std::vector<std::string>{"covered", "covered"})) << all(problems());
}

TEST_F(LayoutCheck, TextNeedsTheRoomTheFontGivesIt) {
  const std::string text = "Watch a video to unlock";
  const float width = text_metrics::width(text, 24.f);
  ASSERT_FALSE(text_metrics::fontFile().empty()) << "fonts-dejavu-core gives the metrics";
  EXPECT_LT(text_metrics::width("iiii", 24.f), text_metrics::width("WWWW", 24.f));

  GameObject* fits = element("Fits", {100, 800, std::ceil(width) + 1.f, 40});
  label(fits, text);
  EXPECT_TRUE(problems().empty()) << all(problems());

  // Two pixels short: the last word wraps onto a second line, which the box has no room for.
  fits->getComponent<RectLayout>()->sizeDelta.x = std::floor(width) - 2.f;
  EXPECT_EQ(kinds(problems()), std::vector<std::string>{"overflow"}) << all(problems());
  // Tall enough for two lines, it fits again.
  fits->getComponent<RectLayout>()->sizeDelta.y = 24.f * text_metrics::kLineSpacing * 2.f + 1.f;
  EXPECT_TRUE(problems().empty()) << all(problems());
  // A single word wider than its box never fits, however tall.
  label(element("Word", {100, 300, 40, 400}), "Customize");
  EXPECT_EQ(kinds(problems()), std::vector<std::string>{"overflow"}) << all(problems());
}

TEST_F(LayoutCheck, ContrastIsJudgedAgainstWhatLiesUnder) {
  EXPECT_NEAR(contrastRatio(Color::white(), Color::black()), 21.f, 1e-3f);
  EXPECT_NEAR(contrastRatio({0.467f, 0.467f, 0.467f, 1.f}, Color::white()), 4.48f, 0.02f);

  GameObject* tile = element("Tile", {100, 100, 300, 100});
  image(tile, {0.95f, 0.95f, 0.95f, 1.f});
  Text* name = label(element("Name", {0, 0, 300, 100}, tile), "Rico");
  EXPECT_EQ(kinds(problems()), std::vector<std::string>{"contrast"}) << all(problems());
  name->color = {0.07f, 0.08f, 0.12f, 1.f};
  EXPECT_TRUE(problems().empty()) << all(problems());

  // Over the open 3D view a label has to read on anything: white text fails against a white sky,
  // and a translucent plate under it mends that.
  world.findByPath("/Canvas/Background")->setActive(false);
  tile->setActive(false);
  GameObject* hud = element("Speed", {800, 100, 200, 80});
  label(hud, "120", 44);
  EXPECT_EQ(kinds(problems()), std::vector<std::string>{"contrast"}) << all(problems());
  image(hud, {0.04f, 0.06f, 0.10f, 0.80f});
  EXPECT_TRUE(problems().empty()) << all(problems());
}

TEST_F(LayoutCheck, TextOfAWidgetThatCannotBeUsedIsNotJudgedForContrast) {
  GameObject* prev = button("Previous", {100, 100, 100, 100}, "<");
  prev->getComponent<Image>()->color = Color::white();
  EXPECT_EQ(kinds(problems()), std::vector<std::string>{"contrast"});
  prev->getComponent<Button>()->interactable = false;
  EXPECT_TRUE(problems().empty()) << all(problems());
}

TEST_F(LayoutCheck, NothingNeededUnderAnAdvertOrTheMapOrPastTheEdge) {
  GameObject* coins = element("Coins", {860, 1020, 200, 50});
  label(coins, "1200");
  GameObject* map = element("Map", {1500, 700, 380, 340});
  label(element("North", {170, 300, 40, 40}, map), "N");
  GameObject* nitro = button("Nitro", {1600, 720, 160, 80}, "NITRO");
  LayoutCheckOptions options;
  options.reserved = {{"banner advert", {800, 1000, 320, 80}, nullptr}, {"map", {1500, 700, 380, 340}, map}};
  std::vector<std::string> found = kinds(problems(options));
  std::sort(found.begin(), found.end());
  // The banner covers the coin counter; the nitro button and its label lie on the map (the
  // map's own north mark may).
  EXPECT_EQ(found, (std::vector<std::string>{"reserved", "reserved", "reserved"})) << all(problems(options));

  nitro->setActive(false);
  coins->getComponent<RectLayout>()->anchoredPosition = {1800, 500};
  EXPECT_EQ(kinds(problems(options)), std::vector<std::string>{"offscreen"}) << all(problems(options));
}

}  // namespace
}  // namespace qz::test
