/*
 * Checks how pointer positions become hits, clicks, hover events and slider drags, and how a
 * button can be clicked by its hierarchy path. Hit tests call the raycast directly; the others
 * feed pointer samples straight into the UI system, which keeps the pressed and hovered state
 * between calls, so the order of samples matters. Canvases, panel groups and the enabled or active
 * state of objects decide what can be hit or used.
 */
#include "platform/ui/ui_system.h"

#include <functional>
#include <string>
#include <vector>

#include "platform/services/log.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/panel_group.h"
#include "platform/ui/slider.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_fixture.h"

namespace qz::test {
namespace {

// ---------------------------------------------------------------- hit test

// Two images on the same spot: "Bottom" first in the hierarchy, "Top" after it.
class Stack : public UiFixture {
 protected:
  void SetUp() override { build(); }
  // A fresh canvas with the two images, the world emptied first.
  void build() {
    // This also removes the canvas that the fixture's constructor made. Every pointer into the old
    // tree is dead from here on, so the lines below must reassign all of them.
    world.destroyAllObjects();
    makeCanvas();
    bottom = element("Bottom", {100, 100, 200, 200});
    bottom->addComponent<Image>();
    // It has no graphic, so it can never be the hit itself. Covering the whole screen from (0, 0),
    // it leaves the coordinates of "Top" the same as those of "Bottom".
    topParent = element("TopParent", {0, 0, 1920, 1080});
    top = element("Top", {100, 100, 200, 200}, topParent);
    top->addComponent<Image>();
  }
  std::string hitAt(Vector2 p) const {
    Graphic* g = UiSystem::raycast(world, p);
    return g ? g->gameObject().name() : "nothing";
  }

 public:
  // These are public because the case lambdas reach them through a plain Stack&, and C++ denies a
  // derived test class protected access through a reference to its base. The canvas is re-exported
  // below for the same reason.
  GameObject* bottom = nullptr;
  GameObject* topParent = nullptr;
  GameObject* top = nullptr;
  using UiFixture::canvas;
};
using UiHitTest = Stack;

TEST_F(UiHitTest, TopmostGraphicThatTakesThePointerWins) {
  struct Case {
    const char* name;
    std::function<void(Stack&)> change;
    const char* expected;
  } cases[] = {
      {"later in the hierarchy is on top", [](Stack&) {}, "Top"},
      {"inactive object", [](Stack& t) { t.top->setActive(false); }, "Bottom"},
      {"inactive parent", [](Stack& t) { t.topParent->setActive(false); }, "Bottom"},
      {"disabled graphic", [](Stack& t) { t.top->getComponent<Image>()->setEnabled(false); }, "Bottom"},
      {"not a raycast target", [](Stack& t) { t.top->getComponent<Image>()->raycastTarget = false; }, "Bottom"},
      {"group that lets the pointer through",
       [](Stack& t) { t.topParent->addComponent<PanelGroup>()->blocksRaycasts = false; }, "Bottom"},
      {"child group ignoring its parent takes it back",
       [](Stack& t) {
         t.topParent->addComponent<PanelGroup>()->blocksRaycasts = false;
         t.top->addComponent<PanelGroup>()->ignoreParentGroups = true;
       },
       "Top"},
      {"disabled group changes nothing",
       [](Stack& t) {
         auto* g = t.topParent->addComponent<PanelGroup>();
         g->blocksRaycasts = false;
         g->setEnabled(false);
       },
       "Top"},
      // A non-interactable or transparent group still catches the pointer.
      {"non-interactable group", [](Stack& t) { t.topParent->addComponent<PanelGroup>()->interactable = false; },
       "Top"},
      {"transparent group", [](Stack& t) { t.topParent->addComponent<PanelGroup>()->alpha = 0.f; }, "Top"},
      {"disabled canvas hides its tree", [](Stack& t) { t.canvas->setEnabled(false); }, "nothing"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each change damages the tree, so every case starts from a new one.
    build();
    c.change(*this);
    // Both images span 100 to 300 on each axis: 150 is inside, 50 is outside, and 300 is already
    // out.
    EXPECT_EQ(c.expected, hitAt({150, 150}));
    EXPECT_EQ("nothing", hitAt({50, 50}));
    EXPECT_EQ("nothing", hitAt({300, 300})) << "the maximum edges are outside";
  }
}

TEST_F(UiHitTest, CanvasSortOrderBeatsHierarchyOrder) {
  GameObject* popup = world.createObject("Popup");
  auto* c = popup->addComponent<Canvas>();
  GameObject* cover = element("Cover", {0, 0, 400, 400}, popup);
  cover->addComponent<Image>();
  EXPECT_EQ("Cover", hitAt({150, 150})) << "equal order: the later canvas is on top";
  c->sortOrder = -1;
  // Popup now sorts below the first canvas, although it comes later in the hierarchy.
  EXPECT_EQ("Top", hitAt({150, 150}));
  canvas->sortOrder = -2;
  // Only the relative order counts: -1 is above -2.
  EXPECT_EQ("Cover", hitAt({150, 150}));

  // A nested canvas that overrides sorting lifts its subtree above the other canvas.
  auto* nested = topParent->addComponent<Canvas>();
  // With its own sorting, the nested canvas no longer shares its parent's -2. Its untouched
  // default order is above Popup's -1.
  nested->overrideSorting = true;
  EXPECT_EQ("Top", hitAt({150, 150}));
}

// ---------------------------------------------------------------- clicks

class UiClickTest : public UiFixture {
 protected:
  // The image is the graphic that a raycast can hit. The listener keeps a reference to the
  // caller's counter, so the counter must outlive every click on the button.
  Button* button(const std::string& name, const Rect& r, int& clicks, GameObject* parent = nullptr) {
    GameObject* o = element(name, r, parent);
    o->addComponent<Image>();
    auto* b = o->addComponent<Button>();
    b->onClick.addListener([&clicks] { ++clicks; });
    return b;
  }
  // The first sample brings the pointer to the spot unpressed, so the second is a fresh press
  // there whatever came before.
  void tap(Vector2 p) {
    ui.pointerAt(p.x, p.y, false);
    ui.pointerAt(p.x, p.y, true);
    ui.pointerAt(p.x, p.y, false);
  }
};

TEST_F(UiClickTest, ReleaseOverTheSameButtonClicksOnce) {
  int clicks = 0;
  Button* b = button("Play", {100, 100, 200, 100}, clicks);
  // The label on the button takes the pointer and hands the click to the button.
  GameObject* label = element("Label", {0, 0, 100, 100}, &b->gameObject());
  label->addComponent<Text>()->text = "PLAY";

  // The label covers x from 100 to 200 on the screen, so this tap hits the button's own image and
  // the next one hits the label.
  tap({250, 150});
  EXPECT_EQ(1, clicks);
  tap({150, 150});
  EXPECT_EQ(2, clicks);

  // Pressed on one button and let go over another clicks neither; nor does a press that
  // started off any button.
  int others = 0;
  button("Other", {500, 500, 200, 100}, others);
  // Three presses follow: Play to Other, Other to Play, and empty space to Play. Each release
  // lands on a different target from its press, so both counters must stay as they were.
  ui.pointerAt(150, 150, true);
  ui.pointerAt(550, 550, false);
  ui.pointerAt(550, 550, true);
  ui.pointerAt(150, 150, false);
  ui.pointerAt(900, 900, true);
  ui.pointerAt(150, 150, false);
  EXPECT_EQ(2, clicks);
  EXPECT_EQ(0, others);
}

TEST_F(UiClickTest, NonInteractableButtonDoesNothing) {
  int clicks = 0, below = 0;
  button("Below", {100, 100, 200, 100}, below);
  // Same rectangle as "Below" but later in the hierarchy, so this one is on top.
  Button* b = button("Play", {100, 100, 200, 100}, clicks);
  b->interactable = false;

  tap({150, 150});
  // A direct call and a click by path obey the same interactable flag as the pointer does.
  EXPECT_FALSE(b->click());
  std::string why;
  EXPECT_FALSE(UiSystem::clickPath(world, "/Canvas/Play", &why));
  EXPECT_EQ(0, clicks);
  EXPECT_EQ(0, below) << "the disabled button still covers the one below it";
  EXPECT_NE(std::string::npos, why.find("not interactable")) << why;

  b->interactable = true;
  EXPECT_TRUE(UiSystem::clickPath(world, "/Canvas/Play", &why));
  EXPECT_EQ(1, clicks);
}

TEST_F(UiClickTest, NonInteractableGroupBlocksButtonsUnderIt) {
  int clicks = 0;
  GameObject* panel = element("Panel", {0, 0, 1920, 1080});
  auto* group = panel->addComponent<PanelGroup>();
  group->interactable = false;
  Button* b = button("Play", {100, 100, 200, 100}, clicks, panel);

  tap({150, 150});
  EXPECT_FALSE(b->click());
  EXPECT_EQ(0, clicks);

  // A group below that ignores its parents makes it usable again.
  b->gameObject().addComponent<PanelGroup>()->ignoreParentGroups = true;
  tap({150, 150});
  EXPECT_EQ(1, clicks);
}

TEST_F(UiClickTest, ScenarioOperationsExplainWhyTheyCannotAct) {
  int clicks = 0;
  button("Play", {0, 0, 10, 10}, clicks);
  // Deactivating the object and disabling the component are told apart in the reasons expected
  // below. All the buttons share one counter, so a single stray click from any of them would show.
  button("Hidden", {0, 0, 10, 10}, clicks)->gameObject().setActive(false);
  button("Off", {0, 0, 10, 10}, clicks)->setEnabled(false);
  element("Plain", {0, 0, 10, 10});
  GameObject* panel = element("Locked", {0, 0, 10, 10});
  panel->addComponent<PanelGroup>()->interactable = false;
  button("Inner", {0, 0, 10, 10}, clicks, panel);

  struct Case {
    const char* path;
    const char* reason;
  } cases[] = {
      {"/Canvas/Missing", "no object at /Canvas/Missing"},
      {"/Canvas/Hidden", "/Canvas/Hidden: Button is inactive"},
      {"/Canvas/Off", "/Canvas/Off: Button is disabled"},
      {"/Canvas/Plain", "/Canvas/Plain has no Button"},
      {"/Canvas/Locked/Inner", "/Canvas/Locked/Inner: Button is in a non-interactable panel group on /Canvas/Locked"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    std::string why;
    EXPECT_FALSE(UiSystem::clickPath(world, c.path, &why));
    EXPECT_EQ(c.reason, why);
  }
  EXPECT_EQ(0, clicks);

  // Without a place for the reason it goes to the log.
  LogCapture log;
  EXPECT_FALSE(UiSystem::clickPath(world, "/Canvas/Hidden"));
  EXPECT_TRUE(log.contains("/Canvas/Hidden: Button is inactive"));
  // Inner's image lies over the same rectangle and is later in the hierarchy, yet Play is clicked:
  // a click by path doesn't depend on what covers the button.
  EXPECT_TRUE(UiSystem::clickPath(world, "/Canvas/Play"));
  EXPECT_EQ(1, clicks);
}

// ---------------------------------------------------------------- hover

struct HoverProbe : Component {
  int enters = 0, exits = 0;
  void onPointerEnter() override { ++enters; }
  void onPointerExit() override { ++exits; }
};

using UiPointerTest = UiFixture;

TEST_F(UiPointerTest, EnterAndExitOnceEachAcrossAnElement) {
  GameObject* card = element("Card", {100, 100, 300, 100});
  card->addComponent<Image>();
  auto* cardProbe = card->addComponent<HoverProbe>();
  // Its x is relative to the card, so on the screen it spans 300 to 400, the card's right-hand
  // third.
  GameObject* label = element("Label", {200, 0, 100, 100}, card);
  label->addComponent<Text>();
  auto* labelProbe = label->addComponent<HoverProbe>();

  // Sweep left to right across the card and its label, several moves inside each.
  for (float x = 0; x <= 600; x += 25) ui.pointerAt(x, 150, false);

  // The sweep enters the card at x = 100 and the label at x = 300, where the card stays entered as
  // the label's parent. At x = 400, the excluded right edge of both, it leaves the two together.
  EXPECT_EQ(1, cardProbe->enters);
  EXPECT_EQ(1, cardProbe->exits) << "moving onto its own label does not leave the card";
  EXPECT_EQ(1, labelProbe->enters);
  EXPECT_EQ(1, labelProbe->exits);

  // Back in, then the card stops taking the pointer while it rests there: that leaves it.
  ui.pointerAt(150, 150, false);
  EXPECT_EQ(2, cardProbe->enters);
  EXPECT_EQ(card, ui.hovered());
  card->getComponent<Image>()->raycastTarget = false;
  // The position is unchanged, but a new sample is needed for the hover to be worked out again.
  ui.pointerAt(150, 150, false);
  EXPECT_EQ(2, cardProbe->exits);
  EXPECT_EQ(nullptr, ui.hovered());
}

TEST_F(UiPointerTest, DraggingASliderFollowsThePointerUntilRelease) {
  GameObject* o = element("Volume", {100, 100, 200, 20});
  o->addComponent<Image>();
  auto* s = o->addComponent<Slider>();
  s->setMaxValue(10.f);
  int changes = 0;
  // Subscribed after the maximum is set, so only changes made by the pointer are counted.
  s->onValueChanged.subscribe([&](float) { ++changes; });

  // The slider spans x from 100 to 300, so (150 - 100) / 200 * 10 = 2.5.
  ui.pointerAt(150, 110, true);  // a quarter along
  EXPECT_FLOAT_EQ(2.5f, s->value());
  ui.pointerAt(250, 300, true);  // off the slider, still held
  EXPECT_FLOAT_EQ(7.5f, s->value());
  // Past the right end the value is clamped to the maximum.
  ui.pointerAt(900, 300, true);
  EXPECT_FLOAT_EQ(10.f, s->value());
  ui.pointerAt(900, 300, false);
  // Were the drag still alive, x = 100 would pull the value down to 0.
  ui.pointerAt(100, 300, false);  // released: no longer follows
  EXPECT_FLOAT_EQ(10.f, s->value());
  // One change for each of the three held samples; the release at the same place and the later
  // move add none.
  EXPECT_EQ(3, changes);
}

}  // namespace
}  // namespace qz::test
