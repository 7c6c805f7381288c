/*
 * Feeds Input a series of raw transitions, calls beginFrame(), and compares what that frame reads
 * with the expected state and edges. One table drives keys, buttons and the pointer, so all three
 * are held to the same rules. The state of Input outlives a test case, so each pass through the
 * table starts with reset().
 */
#include "platform/services/input.h"
#include "support/process_guard.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace qz {

class InputTest : public ::testing::Test {
 protected:
  test::ProcessGuard guard;
};

// Each step: the transitions set before the frame, then what that frame reads.
struct FrameStep {
  std::vector<bool> sets;
  // held is the state after the last transition, while down and up say whether such an edge
  // happened since the previous frame. Both edges can therefore be true in one frame, whatever
  // held is.
  bool held, down, up;
};

struct SwitchCase {
  const char* name;
  std::vector<FrameStep> frames;
};

// In "down and up within one frame", the sets true, false leave held false but report both edges,
// so a tap shorter than a frame is not lost. The next frame has no sets and reads false for all
// three.
const SwitchCase kSwitchCases[] = {
    {"held across frames", {{{true}, true, true, false}, {{}, true, false, false}, {{}, true, false, false},
                            {{false}, false, false, true}, {{}, false, false, false}}},
    {"down and up within one frame", {{{true, false}, false, true, true}, {{}, false, false, false}}},
    {"up and down again while held", {{{true}, true, true, false}, {{false, true}, true, true, true},
                                      {{}, true, false, false}}},
    {"setting the same state twice is one transition", {{{true, true}, true, true, false},
                                                        {{true}, true, false, false},
                                                        {{false, false}, false, false, true}}},
    {"release without press reports nothing", {{{false}, false, false, false}}},
};

TEST_F(InputTest, KeyTransitionsAreReportedInTheNextFrame) {
  for (const SwitchCase& c : kSwitchCases) {
    // The third case ends with the key held; without a reset the first press of the fourth would
    // be no transition, and its expected down edge would be missing.
    Input::reset();
    int frame = 0;
    for (const FrameStep& f : c.frames) {
      for (bool down : f.sets) Input::setKey("space", down);
      Input::beginFrame();
      SCOPED_TRACE(std::string(c.name) + ", frame " + std::to_string(frame++));
      EXPECT_EQ(Input::getKey("space"), f.held);
      EXPECT_EQ(Input::getKeyDown("space"), f.down);
      EXPECT_EQ(Input::getKeyUp("space"), f.up);
    }
  }
}

TEST_F(InputTest, ButtonsAndPointerFollowTheSameFrameRules) {
  for (const SwitchCase& c : kSwitchCases) {
    Input::reset();
    int frame = 0;
    for (const FrameStep& f : c.frames) {
      for (bool down : f.sets) {
        Input::setButton("fire", down);
        // The position stays constant, so only the pressed flag can produce the pointer's edges.
        Input::setPointer(10.0f, 20.0f, down);
      }
      Input::beginFrame();
      SCOPED_TRACE(std::string(c.name) + ", frame " + std::to_string(frame++));
      EXPECT_EQ(Input::getButton("fire"), f.held);
      EXPECT_EQ(Input::getButtonDown("fire"), f.down);
      EXPECT_EQ(Input::getButtonUp("fire"), f.up);
      EXPECT_EQ(Input::pointerDown(), f.held);
      EXPECT_EQ(Input::pointerPressedThisFrame(), f.down);
      EXPECT_EQ(Input::pointerReleasedThisFrame(), f.up);
    }
  }
}

TEST_F(InputTest, KeysButtonsAndAxesAreSeparateAndNamesIgnoreCase) {
  Input::setKey("Escape", true);
  Input::setAxis("Horizontal", -0.5f);
  Input::setPointer(3.0f, 4.0f, false);
  Input::setAcceleration(0.1f, -0.2f, -0.9f);
  Input::beginFrame();
  EXPECT_TRUE(Input::getKeyDown("escape"));
  // The name was set as a key, so asking for a button of that name must find nothing.
  EXPECT_FALSE(Input::getButton("escape"));
  EXPECT_FALSE(Input::getKey("space"));
  EXPECT_FLOAT_EQ(Input::getAxis("horizontal"), -0.5f);
  // An axis that was never set reads as 0.
  EXPECT_FLOAT_EQ(Input::getAxis("vertical"), 0.0f);
  EXPECT_FLOAT_EQ(Input::pointerX(), 3.0f);
  EXPECT_FLOAT_EQ(Input::pointerY(), 4.0f);
  float x = 0, y = 0, z = 0;
  Input::acceleration(x, y, z);
  EXPECT_FLOAT_EQ(z, -0.9f);

  Input::reset();
  Input::beginFrame();
  EXPECT_FALSE(Input::getKey("escape"));
  EXPECT_FLOAT_EQ(Input::getAxis("horizontal"), 0.0f);
}

}  // namespace qz
