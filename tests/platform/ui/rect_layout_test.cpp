/*
 * Checks that layouts turn anchors, pivot, offset and size delta into screen rectangles in pixels
 * with y up, for one element, through a chain of parents, and under local and canvas scaling. Each
 * test hangs objects from the fixture's canvas, sets the layout fields and compares the resolved
 * rectangle with hand-computed numbers. Parent values come first, because a child's rectangle is
 * measured inside its parent's.
 */
#include "platform/ui/rect_layout.h"

#include "platform/ui/canvas.h"
#include "platform/ui/screen.h"
#include "platform/ui/ui_fixture.h"

namespace qz::test {
namespace {

using UiRectLayoutTest = UiFixture;

struct LayoutCase {
  const char* name;
  Vector2 anchorMin, anchorMax, pivot, anchoredPosition, sizeDelta;
  Rect expected;  // on the 1920 x 1080 screen
};

TEST_F(UiRectLayoutTest, AnchorsPivotAndOffsetsPlaceTheElementOnTheScreen) {
  // Size is the anchors' span plus sizeDelta, so a negative delta insets: in "stretched with
  // insets", 1920 - 20 = 1900 wide and 1080 - 40 = 1040 high. For "right edge, pivot right" the
  // pivot lands at (1920 - 10, 540), and the element extends 200 to its left and 50 either way
  // vertically, giving (1710, 490).
  const LayoutCase cases[] = {
      {"centred", {.5f, .5f}, {.5f, .5f}, {.5f, .5f}, {0, 0}, {100, 50}, {910, 515, 100, 50}},
      {"top-left corner", {0, 1}, {0, 1}, {0, 1}, {10, -10}, {100, 50}, {10, 1020, 100, 50}},
      {"right edge, pivot right", {1, .5f}, {1, .5f}, {1, .5f}, {-10, 0}, {200, 100}, {1710, 490, 200, 100}},
      {"stretched with insets", {0, 0}, {1, 1}, {.5f, .5f}, {0, 0}, {-20, -40}, {10, 20, 1900, 1040}},
      {"bottom strip", {0, 0}, {1, 0}, {.5f, 0}, {0, 5}, {0, 30}, {0, 5, 1920, 30}},
      // The offset is from the anchors' point under the pivot, here the lower anchor corner.
      {"partial anchors", {.25f, .25f}, {.75f, .75f}, {0, 0}, {5, 5}, {10, 10}, {485, 275, 970, 550}},
  };
  for (const LayoutCase& c : cases) {
    SCOPED_TRACE(c.name);
    GameObject* o = world.createObject(c.name, &canvasObject->transform());
    auto* l = o->addComponent<RectLayout>();
    l->anchorMin = c.anchorMin;
    l->anchorMax = c.anchorMax;
    l->pivot = c.pivot;
    l->anchoredPosition = c.anchoredPosition;
    l->sizeDelta = c.sizeDelta;
    expectRect(c.expected, l->screenRect());
  }
}

TEST_F(UiRectLayoutTest, ChildrenAreLaidOutInTheirParentsRectangle) {
  // The parent's pivot is its top-right corner, sitting on the screen centre.
  GameObject* panel = world.createObject("Panel", &canvasObject->transform());
  auto* p = panel->addComponent<RectLayout>();
  p->pivot = {1.f, 1.f};
  p->sizeDelta = {400.f, 200.f};
  // The untouched anchors are at the centre, so the top-right corner is at (960, 540) and the
  // origin at (960 - 400, 540 - 200).
  expectRect({560, 340, 400, 200}, p->screenRect());

  GameObject* centred = world.createObject("Centred", &panel->transform());
  centred->addComponent<RectLayout>()->sizeDelta = {100.f, 100.f};
  // The panel's centre is (760, 440), whatever its pivot, and half of 100 is taken off each way.
  expectRect({710, 390, 100, 100}, screenRectOf(*centred));

  GameObject* inset = world.createObject("Inset", &panel->transform());
  inset->addComponent<RectLayout>()->stretch(10.f);
  expectRect({570, 350, 380, 180}, screenRectOf(*inset));

  // An object without a layout passes its parent's rectangle through.
  GameObject* plain = world.createObject("Plain", &panel->transform());
  GameObject* below = world.createObject("Below", &plain->transform());
  below->addComponent<RectLayout>()->stretch(10.f);
  expectRect({570, 350, 380, 180}, screenRectOf(*below));
}

TEST_F(UiRectLayoutTest, LocalScaleShrinksAboutThePivotAndCarriesToChildren) {
  GameObject* panel = world.createObject("Panel", &canvasObject->transform());
  panel->addComponent<RectLayout>()->sizeDelta = {400.f, 200.f};
  panel->transform().setLocalScale({0.5f, 0.5f, 1.f});
  // The pivot stays at (960, 540) while 400 x 200 halves around it.
  expectRect({860, 490, 200, 100}, screenRectOf(*panel));

  GameObject* child = element("Child", {0, 0, 100, 100}, panel);
  expectRect({860, 490, 50, 50}, screenRectOf(*child));
}

TEST_F(UiRectLayoutTest, ReferenceResolutionScalesTheCanvas) {
  struct ScaleCase {
    int screenW, screenH;
    Vector2 reference;
    float match;
    float scale;
  } cases[] = {
      {1920, 1080, {960, 540}, 0.f, 2.f},
      {2000, 1000, {1000, 1000}, 0.f, 2.f},
      {2000, 1000, {1000, 1000}, 1.f, 1.f},
      {2000, 1000, {1000, 1000}, 0.5f, 1.41421356f},  // halfway in log space, not 1.5
      {1280, 720, {0, 0}, 0.f, 1.f},                   // no reference: pixels
  };
  for (const ScaleCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.screenW << "x" << c.screenH << " match " << c.match);
    Screen::setSize(c.screenW, c.screenH);
    canvas->referenceResolution = c.reference;
    canvas->matchWidthOrHeight = c.match;
    EXPECT_NEAR(c.scale, canvas->effectiveScale(), 1e-4f);
  }

  Screen::setSize(1920, 1080);
  canvas->referenceResolution = {960, 540};
  GameObject* e = element("E", {10, 10, 100, 50});
  expectRect({20, 20, 200, 100}, screenRectOf(*e));
  // Anchored to the top-right, it stays in the corner of the real screen.
  auto* l = e->getComponent<RectLayout>();
  l->setAnchor({1.f, 1.f});
  l->pivot = {1.f, 1.f};
  // The old offset of (10, 10) has to be cleared, or at scale 2 it would push the element 20
  // pixels past the corner.
  l->anchoredPosition = {};
  expectRect({1720, 980, 200, 100}, l->screenRect());
}

}  // namespace
}  // namespace qz::test
