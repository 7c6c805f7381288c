#include "platform/desktop/input_mapping.h"

#include <gtest/gtest.h>

namespace qz {
namespace {

using namespace input_mapping;

TEST(InputMapping, DeviceKeyNamesBecomeTheGamesLowerCaseNames) {
  EXPECT_EQ(keyName("Left Shift"), "left shift");
  EXPECT_EQ(keyName("Escape"), "escape");
  EXPECT_EQ(keyName("N"), "n");
}

TEST(InputMapping, KeyboardAxesEaseInSnapOnReversalAndFallBackToRest) {
  AxisEase ease{4.f, 8.f};
  float v = 0.f;
  v = easeAxis(v, keyAxis(false, true), 0.125f, ease);
  EXPECT_FLOAT_EQ(v, 0.5f);
  v = easeAxis(v, 1.f, 1.f, ease);
  EXPECT_FLOAT_EQ(v, 1.f);  // never past the target
  // Reversing starts from rest rather than coasting through the old direction.
  v = easeAxis(v, keyAxis(true, false), 0.125f, ease);
  EXPECT_FLOAT_EQ(v, -0.5f);
  // Released: back to rest at the gravity rate, and no further.
  v = easeAxis(v, 0.f, 0.03125f, ease);
  EXPECT_FLOAT_EQ(v, -0.25f);
  v = easeAxis(v, keyAxis(true, true), 1.f, ease);
  EXPECT_FLOAT_EQ(v, 0.f);
}

TEST(InputMapping, SticksHaveADeadZoneAndStillReachFullScale) {
  struct Case {
    int raw;
    float value;
  } cases[] = {{0, 0.f}, {6000, 0.f}, {-6000, 0.f}, {32767, 1.f}, {-32768, -1.f}, {19660, 0.5f}};
  for (const Case& c : cases) EXPECT_NEAR(stickAxis(c.raw, 0.2f), c.value, 1e-3f) << c.raw;
  EXPECT_FLOAT_EQ(strongest(0.3f, -0.7f), -0.7f);
  EXPECT_FLOAT_EQ(strongest(1.f, 0.f), 1.f);
}

TEST(InputMapping, WindowPointsMapToDrawablePixelsWithYUp) {
  // A high-density display: 2 drawable pixels per window point.
  Vector2 p = windowToScreen(10.f, 0.f, 640, 360, 1280, 720);
  EXPECT_FLOAT_EQ(p.x, 20.f);
  EXPECT_FLOAT_EQ(p.y, 720.f);
  p = windowToScreen(640.f, 360.f, 640, 360, 1280, 720);
  EXPECT_FLOAT_EQ(p.x, 1280.f);
  EXPECT_FLOAT_EQ(p.y, 0.f);
}

}  // namespace
}  // namespace qz
