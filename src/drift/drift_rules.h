#pragma once
// The drift challenge's arithmetic, kept apart from the components so each rule can be checked
// as a table: combo bands, banking, crash strength, the zone bar, the race clock, targets and
// time bonus, and the garage's performance bars.
#include <array>
#include <string>
#include <vector>

#include "platform/math/color.h"
#include "platform/math/vector3.h"

namespace qz::drift {

// ---- drift scoring ----
inline constexpr float kDefaultSpeedLimit = 35.f;  // km/h: the minimum drift speed outside zones
inline constexpr float kComboStep = 5.5f;          // points per combo band
inline constexpr float kCrashBlock = -2.f;         // a crash sets the reset timer here
inline constexpr int kComboPopups = 5;             // WellDone, GameOn, Bravo, GameOnHa, RockAndRoll

// What the combo step does at a drift's points: `changes` false leaves the multiplier and the
// popups as they are; `popup` -1 changes none of them.
struct Combo {
  bool changes = false;
  int multiplier = 1;
  int popup = -1;  // 0..4 in the order above
};
Combo comboAt(float driftPoints);

// Whole points that go to the saved coins (truncated toward zero) and the HUD's coin tally.
int bankedCoins(float driftPoints);
float tallyCoins(float driftPoints);

// Impact strength of a contact: the part of the relative velocity across the car's up axis,
// measured along the contact normal; the ground under the wheels (normal along up) gives 0.
float impactStrength(const Vector3& relativeVelocity, const Vector3& normal, const Vector3& carUp);

// ---- speed zones ----
// The bar's fill: the car's speed against the zone's, within 0..1.
float zoneBar(float speed, float targetSpeed);
// Pure red at 0, green at 1.
Color zoneColor(float bar);
// A zone speed as a plain number in shortest form (70, 72.5).
std::string plainNumber(double value);

// ---- race HUD ----
// "{0:00}:{1:00}:{2:00}" of minutes, seconds and hundredths (75.5 -> "01:15:50").
std::string raceClock(float seconds);
// "2 X".
std::string multiplierText(int multiplier);
// Which of the three targets a banked total reaches.
std::array<bool, 3> targetsReached(float total, const std::array<float, 3>& targets);
// "Time Bonus: N" for the highest target the score reaches, else "No Time Bonus!".
std::string bonusText(float playerScore, const std::array<float, 3>& targets);
// The three best scores after adding `score` to the stored list: highest first, 0 for none.
std::array<int, 3> bestThree(std::vector<int> stored, int score);

// ---- garage bars (unclamped by the slider: the bars may start below 0) ----
float speedBar(float topSpeedKmh);
float handlingBar(float tractionStrength);
float brakeBar(float brakeTorque);

}  // namespace qz::drift
