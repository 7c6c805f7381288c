/*
 * Steps through the drivers of a selection screen and checks the tile strip, the browse buttons
 * and the model shown, then how the attribute bars and the camera ease toward their targets. The
 * browsing tests share eight free drivers whose first frame has already run; the others build
 * their own drivers and run that frame themselves.
 */
#include <gtest/gtest.h>

#include <optional>

#include "player_selection_fixture.h"

namespace qz::test {
namespace {

class PlayerSelectBrowse : public PlayerSelectionFixture {
 protected:
  // Eight free drivers: enough room for every edge of the strip.
  void SetUp() override {
    // The base goes first, because build() creates its objects in the world.
    PlayerSelectionFixture::SetUp();
    std::vector<PlayerAttributes> drivers(8);
    for (int i = 0; i < 8; ++i) drivers[size_t(i)].playerID = i;
    build(drivers);
    world.frame(1.f / 60);
  }
};

struct StripCase {
  int from;
  bool next;  // else previous
  std::optional<float> strip;  // nullopt: left where it was
};

// In these cases the strip moves when Next arrives at 5 or 6 and when Previous arrives at 4 or 0;
// the other steps leave it alone.
TEST_F(PlayerSelectBrowse, StripFollowsOnlyAtItsEdges) {
  // clang-format off
  const StripCase cases[] = {
    {4, true, 0.8f}, {5, true, 1.f}, {0, true, {}}, {3, true, {}}, {6, true, {}},
    {5, false, 0.5f}, {1, false, 0.f}, {7, false, {}}, {6, false, {}}, {3, false, {}},
  };
  // clang-format on
  for (const StripCase& c : cases) {
    SCOPED_TRACE(testing::Message() << (c.next ? "next" : "previous") << " from " << c.from);
    screen->current = c.from;
    // 0.3 is none of the expected positions, so a strip left alone can be told from one that
    // moved.
    screen->CarSelection->setValue(0.3f);
    c.next ? screen->Next() : screen->Previous();
    EXPECT_EQ(screen->current, c.from + (c.next ? 1 : -1));
    EXPECT_FLOAT_EQ(screen->CarSelection->value(), c.strip.value_or(0.3f));
  }
}

TEST_F(PlayerSelectBrowse, BrowseButtonsStopAtBothEnds) {
  struct Case {
    int at;
    bool previous, next;
  } const cases[] = {{0, false, true}, {3, true, true}, {7, true, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.at);
    screen->NextPlayer(c.at);
    EXPECT_EQ(interactable(screen->Selection_UI.PrevBtn), c.previous);
    EXPECT_EQ(interactable(screen->Selection_UI.NextBtn), c.next);
    for (int i = 0; i < 8; ++i) EXPECT_EQ(active(screen->Players[size_t(i)].PlayerObject), i == c.at);
  }
}

TEST_F(PlayerSelectionFixture, ASingleDriverKeepsItsNextButton) {
  build({PlayerAttributes{}});
  world.frame(1.f / 60);
  EXPECT_FALSE(interactable(screen->Selection_UI.PrevBtn));
  EXPECT_TRUE(interactable(screen->Selection_UI.NextBtn));
}

TEST_F(PlayerSelectionFixture, BarsEaseTowardTheAttributesAndStandStillAtTimeScaleZero) {
  build({{.playerID = 0, .Speed = 100, .Health = 50, .Acceleration = 0}});
  world.frame(1.f / 60);  // start sets time scale 1, then the first update closes 30 %
  // The target is the attribute divided by 100 and each update closes 30 % of the gap: 100 gives
  // 0.3 and 50 gives 0.15. The next update gives 0.3 + 0.3 * 0.7 = 0.51.
  EXPECT_NEAR(screen->Selection_UI.Speed_Bar->fillAmount(), 0.3f, 1e-5f);
  EXPECT_NEAR(screen->Selection_UI.Handling_Bar->fillAmount(), 0.15f, 1e-5f);
  world.frame(1.f / 60);
  EXPECT_NEAR(screen->Selection_UI.Speed_Bar->fillAmount(), 0.51f, 1e-5f);
  EXPECT_FLOAT_EQ(screen->Selection_UI.Acceleration_Bar->fillAmount(), 0.f);

  // Stopped before the camera gets its target, so neither bars nor camera may move in the five
  // frames.
  world.setTimeScale(0.f);
  GameObject* cam = world.createObject("Camera");
  GameObject* home = world.createObject("Home");
  home->transform().setPosition({0, 2, -7});
  screen->mainCamera = cam;
  screen->cameraDefaultPosition = home;
  screen->defaultPosition = true;
  for (int i = 0; i < 5; ++i) world.frame(1.f / 60);
  EXPECT_NEAR(screen->Selection_UI.Speed_Bar->fillAmount(), 0.51f, 1e-5f);
  EXPECT_EQ(cam->transform().position(), Vector3(0, 0, 0));

  world.setTimeScale(1.f);
  world.frame(1.f / 60);
  // One update covers half the way to the target: -7 * 0.5 = -3.5.
  EXPECT_NEAR(cam->transform().position().z, -3.5f, 1e-5f);
}

}  // namespace
}  // namespace qz::test
