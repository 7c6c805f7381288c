// A plane view places the flat sprites and labels below its target by their world transforms,
// in order; a disabled canvas hides its tree from drawing, the pointer and scripts.
#include "platform/ui/plane_view.h"

#include <gtest/gtest.h>

#include <cmath>

#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/ui_draw_list.h"
#include "platform/ui/ui_fixture.h"

namespace qz::test {
namespace {

void expectNear(Vector2 expected, Vector2 actual) {
  EXPECT_NEAR(expected.x, actual.x, 1e-3f);
  EXPECT_NEAR(expected.y, actual.y, 1e-3f);
}

class PlaneViewTest : public UiFixture {};

TEST_F(PlaneViewTest, SpritesAndLabelsFollowTheirTransformsIntoTheRectangle) {
  // A 200 x 100 view at (100, 50) showing 4 plane units across its shorter side: 25 px a unit.
  GameObject* view = element("View", {100, 50, 200, 100});
  auto* pv = view->addComponent<PlaneView>();
  pv->extent = 4.f;
  GameObject* wheel = world.createObject("Wheel", &view->transform());
  wheel->transform().setPosition({10.f, 20.f, 0.f});
  pv->target = wheel;  // its position sits at the view's centre
  GameObject* spoke = world.createObject("Spoke", &wheel->transform());
  spoke->transform().setLocalEulerAngles({0.f, 0.f, 90.f});
  auto* square = spoke->addComponent<PlaneSprite>();
  square->size = {1.f, 1.f};
  square->sortingOrder = 1;
  GameObject* label = world.createObject("Label", &spoke->transform());
  label->transform().setLocalPosition({0.f, 1.f, 0.f});
  auto* text = label->addComponent<PlaneText>();
  text->text = "250";
  text->characterSize = 0.4f;
  auto* wedge = wheel->addComponent<PlaneSprite>();
  wedge->shape = PlaneShape::Wedge;
  wedge->size = {1.f, 2.f};
  wedge->wedgeAngle = 90.f;
  wedge->sprite = Sprites::define("test_wedge", "", {1.f, 0.5f, 0.f, 1.f});
  wedge->color = {1.f, 1.f, 1.f, 0.5f};

  const std::vector<PlaneDrawItem> items = planeDrawList(*pv, {100, 50, 200, 100});
  ASSERT_EQ(items.size(), 3u);
  // Lowest sorting order first, then tree order: the wheel's wedge, the label, the square.
  EXPECT_EQ(items[0].source, wedge);
  EXPECT_EQ(items[1].source, text);
  EXPECT_EQ(items[2].source, square);

  // The wedge: apex at the centre (200, 100), 2 units (50 px) up, 45 degrees either side.
  const auto& fan = items[0].polygon;
  expectNear({200, 100}, fan.front());
  expectNear({200 + 50 * std::sqrt(0.5f), 100 + 50 * std::sqrt(0.5f)}, fan[1]);  // counter-clockwise
  expectNear({200 - 50 * std::sqrt(0.5f), 100 + 50 * std::sqrt(0.5f)}, fan.back());
  EXPECT_NEAR(items[0].color.g, 0.5f, 1e-5f) << "the sprite's colour";
  EXPECT_NEAR(items[0].color.a, 0.5f, 1e-5f) << "tinted";

  // The label: one unit along the turned spoke (to the left), turned with it, 10 px tall.
  expectNear({175, 100}, items[1].position);
  EXPECT_NEAR(items[1].angle, 90.f, 1e-3f);
  EXPECT_NEAR(items[1].pixelHeight, 10.f, 1e-3f);
  EXPECT_EQ(items[1].text, "250");

  // The square turned by 90 degrees about its own centre still covers the same place.
  ASSERT_EQ(items[2].polygon.size(), 4u);
  for (Vector2 p : items[2].polygon) {
    EXPECT_NEAR(std::fabs(p.x - 200), 12.5f, 1e-3f);
    EXPECT_NEAR(std::fabs(p.y - 100), 12.5f, 1e-3f);
  }

  // Hidden or disabled ones are not drawn; an empty label neither.
  label->setActive(false);
  square->setEnabled(false);
  EXPECT_EQ(planeDrawList(*pv, {100, 50, 200, 100}).size(), 1u);
  pv->setEnabled(false);
  EXPECT_TRUE(planeDrawList(*pv, {100, 50, 200, 100}).empty());
}

TEST_F(PlaneViewTest, ADisabledCanvasHidesItsTreeFromDrawingThePointerAndScripts) {
  Screen::setSize(800, 600);
  GameObject* panel = element("Panel", {0, 0, 800, 600});
  auto* inner = panel->addComponent<Canvas>();
  GameObject* button = element("Button", {100, 100, 200, 100}, panel);
  button->addComponent<Image>();
  auto* b = button->addComponent<Button>();
  int clicks = 0;
  b->onClick.addListener([&] { ++clicks; });
  frames(1);
  auto drawn = [&] {
    for (const UiDrawItem& item : collectUiDrawList(world))
      if (item.object == button) return true;
    return false;
  };
  ASSERT_TRUE(drawn());
  ASSERT_NE(UiSystem::raycast(world, {150, 150}), nullptr);

  inner->setEnabled(false);
  EXPECT_FALSE(drawn());
  EXPECT_EQ(UiSystem::raycast(world, {150, 150}), nullptr);
  std::string why;
  EXPECT_FALSE(UiSystem::clickPath(world, "/Canvas/Panel/Button", &why));
  EXPECT_NE(why.find("disabled canvas at /Canvas/Panel"), std::string::npos) << why;
  EXPECT_EQ(clicks, 0);
  EXPECT_TRUE(button->activeInHierarchy()) << "its objects stay active";

  inner->setEnabled(true);
  EXPECT_TRUE(UiSystem::clickPath(world, "/Canvas/Panel/Button"));
  EXPECT_EQ(clicks, 1);
}

}  // namespace
}  // namespace qz::test
