/*
 * Stateless functions that turn numbers into scores, colours or text; each result depends on the
 * arguments alone, so they can be called in any order.
 */
#include "drift/drift_rules.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "core/text_formats.h"

namespace qz::drift {

// Bands not listed, such as 2, 4 or anything above 20, change nothing. For example, 17 points /
// 5.5 is 3.09, band 3, giving multiplier 2 and popup 1; 12 points fall in band 2 and leave both
// alone.
Combo comboAt(float driftPoints) {
  switch (static_cast<int>(std::floor(driftPoints / kComboStep))) {
    case 1: return {true, 1, 0};
    case 3: return {true, 2, 1};
    case 5: return {true, 2, 2};
    case 10: return {true, 3, 3};
    case 20: return {true, 3, 4};
    case 0: return {true, 1, -1};
    default: return {};
  }
}

int bankedCoins(float driftPoints) { return static_cast<int>(std::trunc(driftPoints)); }
float tallyCoins(float driftPoints) { return driftPoints / 10.f; }

float impactStrength(const Vector3& relativeVelocity, const Vector3& normal, const Vector3& carUp) {
  const float across = 1.f - std::fabs(Vector3::dot(carUp, normal));
  const Vector3 w = relativeVelocity * across;
  const float size = w.magnitude();
  // Avoids dividing by a length near zero below.
  if (size <= 0.00001f) return 0.f;
  return size * std::fabs(Vector3::dot(normal, w / size));
}

float zoneBar(float speed, float targetSpeed) {
  // The negated test also sends a negative or NaN target here, before the division.
  if (!(targetSpeed > 0.f)) return speed > 0.f ? 1.f : 0.f;  // a zone of 0 km/h is always met
  return std::clamp(speed / targetSpeed, 0.f, 1.f);
}

Color zoneColor(float bar) {
  const float v = std::clamp(bar, 0.f, 1.f);
  return {1.f - v, v, 0.f, 1.f};
}

std::string plainNumber(double value) { return fmt::format("{}", value); }

// Negative times count as 0. Minutes don't roll over into hours: 3725 s gives "62:05:00".
std::string raceClock(float seconds) {
  const double t = std::max(0.0, static_cast<double>(seconds));
  const auto minutes = static_cast<long long>(t / 60.0);
  const auto secs = static_cast<long long>(std::fmod(t, 60.0));
  const auto hundredths = static_cast<long long>(std::fmod(t * 100.0, 100.0));
  return text::d2(minutes) + ":" + text::d2(secs) + ":" + text::d2(hundredths);
}

std::string multiplierText(int multiplier) { return fmt::format("{} X", multiplier); }

std::array<bool, 3> targetsReached(float total, const std::array<float, 3>& targets) {
  return {total >= targets[0], total >= targets[1], total >= targets[2]};
}

std::string bonusText(float playerScore, const std::array<float, 3>& targets) {
  // Searches from the third target down, so the targets must be in rising order for the highest
  // one reached to win.
  for (int i = 2; i >= 0; --i)
    if (playerScore >= targets[size_t(i)]) return "Time Bonus: " + plainNumber(targets[size_t(i)]);
  return "No Time Bonus!";
}

std::array<int, 3> bestThree(std::vector<int> stored, int score) {
  // `stored` is a copy, so the caller's list stays as it was. Equal scores each keep a place: 50
  // and 30 plus a new 50 give 50, 50, 30.
  stored.push_back(score);
  std::sort(stored.begin(), stored.end(), std::greater<>());
  std::array<int, 3> best{};
  for (size_t i = 0; i < best.size() && i < stored.size(); ++i) best[i] = stored[i];
  return best;
}

// Runs from -0.5 to 1: a top speed of 167.5 is half of 335, so the bar is -0.5 + 0.75 = 0.25.
float speedBar(float topSpeedKmh) { return -0.5f + 1.5f * std::clamp(topSpeedKmh / 335.f, 0.f, 1.f); }
float handlingBar(float tractionStrength) { return 0.1f + 0.9f * std::clamp(tractionStrength * 2.f, 0.f, 1.f); }
float brakeBar(float brakeTorque) { return -0.5f + 1.5f * std::clamp(brakeTorque / 2000.f, 0.f, 1.f); }

}  // namespace qz::drift
