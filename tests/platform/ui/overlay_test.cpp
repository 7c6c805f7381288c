#include "platform/ui/overlay.h"

#include <vector>

#include "platform/services/input.h"
#include "platform/services/log.h"
#include "platform/ui/ui_fixture.h"

namespace qz::test {
namespace {

// A help panel: a box, a label and a button in the top-left corner.
struct HelpPanel : Component {
  std::vector<bool> clicks;
  void onGUI() override {
    Overlay::box({0, 0, 300, 80}, "Help");
    Overlay::label({10, 10, 200, 20}, "Press H", {Color::white(), 20, TextAnchor::UpperLeft});
    clicks.push_back(Overlay::button({10, 40, 100, 30}, "Close"));
  }
};

struct EagerDrawer : Component {
  void update() override { Overlay::label({0, 0, 10, 10}, "too early"); }
};

class UiOverlayTest : public UiFixture {
 protected:
  void SetUp() override {
    ui.setReadsInput(true);
    world.addSystem(&ui);
    panel = world.createObject("Help")->addComponent<HelpPanel>();
  }
  // One frame with the pointer at (x, y) in overlay space (top-left origin, y down).
  void frame(float x, float y, bool down) {
    Input::setPointer(x, float(Screen::height()) - y, down);
    Input::beginFrame();
    world.frame(1.f / 60.f);
  }

  HelpPanel* panel = nullptr;
};

TEST_F(UiOverlayTest, ButtonReportsTheFrameThePointerIsReleasedOverIt) {
  frame(20, 50, false);
  frame(20, 50, true);   // held over it
  frame(20, 50, false);  // released over it: clicked
  frame(20, 50, false);
  frame(500, 500, true);
  frame(500, 500, false);  // released elsewhere
  EXPECT_EQ((std::vector<bool>{false, false, true, false, false, false}), panel->clicks);

  // A tap between two frames still counts.
  Input::setPointer(20, float(Screen::height()) - 50, true);
  Input::setPointer(20, float(Screen::height()) - 50, false);
  Input::beginFrame();
  world.frame(1.f / 60.f);
  EXPECT_TRUE(panel->clicks.back());

  // The overlay's y runs down: the same x and y measured from the bottom misses.
  panel->clicks.clear();
  Input::setPointer(20, 50, true);
  Input::beginFrame();
  world.frame(1.f / 60.f);
  Input::setPointer(20, 50, false);
  Input::beginFrame();
  world.frame(1.f / 60.f);
  EXPECT_EQ((std::vector<bool>{false, false}), panel->clicks);
}

TEST_F(UiOverlayTest, ReleaseFedDirectlyBetweenFramesCountsInTheNextFrame) {
  ui.setReadsInput(false);
  const float y = float(Screen::height()) - 50;
  ui.pointerAt(20, y, true);
  ui.pointerAt(20, y, false);
  world.frame(1.f / 60.f);
  world.frame(1.f / 60.f);
  EXPECT_EQ((std::vector<bool>{true, false}), panel->clicks);
}

TEST_F(UiOverlayTest, DrawListHoldsThisFrameOnly) {
  frame(20, 50, true);
  frame(20, 50, true);
  const auto& items = Overlay::items();
  ASSERT_EQ(3u, items.size());
  EXPECT_EQ(OverlayItem::Kind::Box, items[0].kind);
  EXPECT_EQ("Help", items[0].text);
  EXPECT_EQ(OverlayItem::Kind::Label, items[1].kind);
  EXPECT_EQ(20, items[1].style.fontSize);
  EXPECT_EQ(OverlayItem::Kind::Button, items[2].kind);
  EXPECT_TRUE(items[2].hovered);
  EXPECT_TRUE(items[2].held);
}

TEST_F(UiOverlayTest, CallsOutsideTheOverlayPassAreRefused) {
  world.createObject("Eager")->addComponent<EagerDrawer>();
  LogCapture log;
  frame(0, 0, false);
  frame(0, 0, false);
  EXPECT_EQ(3u, Overlay::items().size()) << "only the help panel's items";
  EXPECT_EQ(2, log.count("called outside onGUI")) << "one line per frame";
  Overlay::box({0, 0, 1, 1}, "between frames");
  EXPECT_EQ(3u, Overlay::items().size());
}

}  // namespace
}  // namespace qz::test
