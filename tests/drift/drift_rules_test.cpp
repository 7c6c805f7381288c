// The drift challenge's rules as tables: combo bands, banking, crash strength, the zone bar,
// the race clock, targets and time bonus, best scores and the garage's bars.
#include <gtest/gtest.h>

#include <vector>

#include "drift/drift_rules.h"
#include "platform/vehicle/pref_array.h"

namespace qz::drift {
namespace {

TEST(DriftRules, ComboBandsSetTheMultiplierAndPopup) {
  struct Case {
    float points;
    bool changes;
    int multiplier;
    int popup;
  };
  // Rows sit on both sides of the band edges. A band includes its lower edge and excludes its
  // upper one: 5.5 already gives popup 0, while 11 is outside. From 11 up there are gaps between
  // the bands, such as 11 to 16.5, where the combo reports no change. Popup -1 stands for no
  // popup; the first band, below 5.5, sets the multiplier without one.
  const Case cases[] = {
      {0.f, true, 1, -1},    {5.49f, true, 1, -1}, {5.5f, true, 1, 0},  {10.9f, true, 1, 0},
      {11.f, false, 0, -1},  {16.5f, true, 2, 1},  {21.9f, true, 2, 1}, {22.f, false, 0, -1},
      {27.5f, true, 2, 2},   {33.f, false, 0, -1}, {55.f, true, 3, 3},  {60.4f, true, 3, 3},
      {60.5f, false, 0, -1}, {110.f, true, 3, 4},  {115.4f, true, 3, 4}, {115.5f, false, 0, -1},
      {1000.f, false, 0, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.points);
    const Combo combo = comboAt(c.points);
    EXPECT_EQ(combo.changes, c.changes);
    // In rows without a change the multiplier 0 is only a filler, so it is not compared; the popup
    // is still checked.
    if (c.changes) {
      EXPECT_EQ(combo.multiplier, c.multiplier);
    }
    EXPECT_EQ(combo.popup, c.popup);
  }
}

TEST(DriftRules, BankingTruncatesCoinsAndTalliesTenths) {
  struct Case {
    float points;
    int coins;
    float tally;
  };
  // The tally is a tenth of the points before truncation: 1234.9 banks 1234 coins but tallies
  // 123.49, not 123.4. The tolerance of 0.001 still tells those two apart.
  const Case cases[] = {{1234.9f, 1234, 123.49f}, {9.99f, 9, 0.999f}, {0.5f, 0, 0.05f}, {20000.f, 20000, 2000.f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.points);
    EXPECT_EQ(bankedCoins(c.points), c.coins);
    EXPECT_NEAR(tallyCoins(c.points), c.tally, 1e-3f);
  }
}

TEST(DriftRules, ImpactStrengthCountsWallsNotTheGround) {
  struct Case {
    Vector3 velocity, normal, up;
    float strength;
  };
  const Vector3 up = Vector3::up();
  // Each expected strength is (1 - normal·up) * |normal·velocity|. The first factor is 0 for a
  // surface facing along the car's up and 1 for one at right angles to it, so `up` has to be the
  // car's own axis and not the world's.
  const Case cases[] = {
      {{0, -8, 0}, up, up, 0.f},                    // landing on the wheels
      {{0, 0, -10}, {0, 0, 1}, up, 10.f},           // head on into a wall
      {{3, 0, -10}, {0, 0, 1}, up, 10.f},           // only the part along the normal
      {{0, 0, -10}, {0, 0.6f, 0.8f}, up, 3.2f},     // a ramp's slope: a = 0.4, |n.w| = 8 * 0.4
      {{0, 0, 0}, {0, 0, 1}, up, 0.f},              // resting contact
      {{0, -10, 0}, {0, 1, 0}, {1, 0, 0}, 10.f},    // the car on its side: the ground is a wall
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.strength);
    EXPECT_NEAR(impactStrength(c.velocity, c.normal, c.up), c.strength, 1e-4f);
  }
}

TEST(DriftRules, ZoneBarAndColour) {
  struct Case {
    float speed, target, bar;
    Color colour;
  };
  // The bar is speed / target capped at 1, so 120 against 70 still reads 1. The colour fades from
  // red to green with it: 17.5 / 70 = 0.25 gives red 0.75 and green 0.25.
  const Case cases[] = {
      {0.f, 70.f, 0.f, {1, 0, 0, 1}},     {35.f, 70.f, 0.5f, {0.5f, 0.5f, 0, 1}},
      {70.f, 70.f, 1.f, {0, 1, 0, 1}},    {120.f, 70.f, 1.f, {0, 1, 0, 1}},
      {17.5f, 70.f, 0.25f, {0.75f, 0.25f, 0, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.speed);
    const float bar = zoneBar(c.speed, c.target);
    EXPECT_FLOAT_EQ(bar, c.bar);
    const Color got = zoneColor(bar);
    EXPECT_FLOAT_EQ(got.r, c.colour.r);
    EXPECT_FLOAT_EQ(got.g, c.colour.g);
    EXPECT_FLOAT_EQ(got.b, 0.f);
    EXPECT_FLOAT_EQ(got.a, 1.f);
  }
  // A whole number prints without a decimal part.
  EXPECT_EQ(plainNumber(70.0), "70");
  EXPECT_EQ(plainNumber(72.5), "72.5");
}

TEST(DriftRules, RaceClockReadsMinutesSecondsHundredths) {
  struct Case {
    float seconds;
    const char* text;
  };
  // The last field is hundredths of a second: 75.5 is 1 minute, 15 seconds and 50 hundredths.
  // Negative time shows as zero. All these values are exact in binary, so the table does not
  // settle whether hundredths are rounded or cut off.
  const Case cases[] = {{100.f, "01:40:00"}, {75.5f, "01:15:50"}, {0.f, "00:00:00"},
                        {9.25f, "00:09:25"}, {-3.f, "00:00:00"}, {3599.5f, "59:59:50"}};
  for (const Case& c : cases) EXPECT_EQ(raceClock(c.seconds), c.text) << c.seconds;
  EXPECT_EQ(multiplierText(2), "2 X");
}

TEST(DriftRules, TargetsAndTimeBonus) {
  const std::array<float, 3> targets{2500.f, 5000.f, 10000.f};
  struct Case {
    float score;
    std::array<bool, 3> reached;
    const char* bonus;
  };
  // A score equal to a target reaches it. The bonus is the highest target reached, neither the
  // score nor a sum: 7500 pays 5000, and 12000 pays 10000.
  const Case cases[] = {
      {2000.f, {false, false, false}, "No Time Bonus!"}, {2500.f, {true, false, false}, "Time Bonus: 2500"},
      {5000.f, {true, true, false}, "Time Bonus: 5000"}, {7500.f, {true, true, false}, "Time Bonus: 5000"},
      {12000.f, {true, true, true}, "Time Bonus: 10000"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.score);
    EXPECT_EQ(targetsReached(c.score, targets), c.reached);
    EXPECT_EQ(bonusText(c.score, targets), c.bonus);
  }
}

TEST(DriftRules, BestThreeKeepsTheHighestFirst) {
  // Missing places are filled with 0.
  EXPECT_EQ(bestThree({}, 700), (std::array<int, 3>{700, 0, 0}));
  EXPECT_EQ(bestThree({900, 300}, 500), (std::array<int, 3>{900, 500, 300}));
  // The stored scores need not be sorted. Here the new 50 is the lowest of four, so it drops out
  // and the old three come back in order.
  EXPECT_EQ(bestThree({100, 900, 300}, 50), (std::array<int, 3>{900, 300, 100}));
}

TEST(DriftRules, StoredIntArraysParseOrReadEmpty) {
  struct Case {
    const char* text;
    bool ok;
    std::vector<int> values;
  };
  // Parsing is strict: an empty element, a trailing comma, a fraction or a leading space fails the
  // whole text. Empty text succeeds with no values.
  const Case cases[] = {{"", true, {}},           {"9120", true, {9120}}, {"9120,4410,800", true, {9120, 4410, 800}},
                        {"-5,3", true, {-5, 3}},  {"12,,3", false, {}},   {"abc", false, {}},
                        {"1,2,", false, {}},      {"1.5", false, {}},     {" 1", false, {}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // Starts with a leftover value to prove that the output is replaced on success and cleared on
    // failure, so 42 must never survive.
    std::vector<int> got{42};
    EXPECT_EQ(parseIntArray(c.text, got), c.ok);
    EXPECT_EQ(got, c.values);
  }
}

TEST(DriftRules, GarageBarsMapTheCarsFigures) {
  struct Case {
    float top, traction, brake;
    float speedBar, handlingBar, brakeBar;
  };
  // Each bar is linear up to a full mark and capped at 1 beyond it. Speed and brake run from -0.5
  // to 1, with full marks at 335 and 2000; handling runs from 0.1 to 1, full at 0.5. Half of 335
  // gives -0.5 + 1.5 * 0.5 = 0.25, and half traction gives 0.1 + 0.9 * 0.5 = 0.55.
  const Case cases[] = {
      {0.f, 0.f, 0.f, -0.5f, 0.1f, -0.5f},
      {335.f, 0.5f, 2000.f, 1.f, 1.f, 1.f},
      {400.f, 0.9f, 5000.f, 1.f, 1.f, 1.f},
      {167.5f, 0.25f, 1000.f, 0.25f, 0.55f, 0.25f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.top);
    EXPECT_FLOAT_EQ(speedBar(c.top), c.speedBar);
    EXPECT_FLOAT_EQ(handlingBar(c.traction), c.handlingBar);
    EXPECT_FLOAT_EQ(brakeBar(c.brake), c.brakeBar);
  }
}

}  // namespace
}  // namespace qz::drift
