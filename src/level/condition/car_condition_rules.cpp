/*
 * Stateless functions that turn a car reading into a new amount, a text or a colour, so the result
 * depends on the arguments alone.
 */
#include "level/condition/car_condition_rules.h"

#include "core/text_formats.h"

namespace qz {

// The limit is tested before adding: 100 becomes 140, while 101 stays 101.
float fuelAfterPickup(float fuel) { return fuel <= kFullTank ? fuel + kFuelPerPickup : fuel; }
// The bound is strict: 49 becomes 69, but 50 stays 50.
float fuelAfterMissionStart(float fuel) { return fuel < 50.f ? fuel + 20.f : fuel; }
float fuelAfterMissionEnd(float fuel) { return fuel < 50.f ? fuel + 10.f : fuel; }

float shownSpeed(float kmh, SpeedUnit unit) { return unit == SpeedUnit::KMH ? kmh : kmh * 0.62f; }

const char* speedUnitText(SpeedUnit unit) { return unit == SpeedUnit::KMH ? "km/h" : "mph"; }

std::string gearText(bool nGear, bool changingGear, int gear, int direction) {
  if (nGear || changingGear) return "N";
  // The gear is stored from zero, so gear 0 with direction 1 shows 1; every direction other than 1
  // shows R.
  return direction == 1 ? text::fixed0(gear + 1) : "R";
}

RecordingLabelLook recordingLabelLook(int recordMode) {
  switch (recordMode) {
    case 2: return {true, "Recording", Color{1.f, 0.f, 0.f, 1.f}};
    case 1: return {true, "Playing", Color{0.f, 1.f, 0.f, 1.f}};
    default: return {false, "", Color::white()};
  }
}

Color assistLampColor(bool active) {
  return active ? Color{1.f, 0.92156863f, 0.015686275f, 1.f} : Color{1.f, 1.f, 1.f, 1.f};
}
Color parkLampColor(bool on) {
  // This value feeds green and blue, so 0 gives pure red and 1 gives white.
  const float b = on ? 0.f : 1.f;
  return Color{1.f, b, b, 1.f};
}
Color headlightLampColor(bool on) {
  const float b = on ? 0.f : 1.f;
  return Color{b, 1.f, b, 1.f};
}
Color warningLampColor(bool lit) { return Color{lit ? 1.f : 0.1f, 0.f, 0.f, 1.f}; }

std::pair<Color, Color> indicatorLampColors(Indicators state) {
  auto lamp = [](bool lit) {
    // A lit lamp is (1, 0.5, 0) and an unlit one (0.5, 0.25, 0), the same hue at half strength.
    const float v = lit ? 1.f : 0.5f;
    return Color{v, v * 0.5f, 0.f, 1.f};
  };
  const bool left = state == Indicators::Left || state == Indicators::All;
  const bool right = state == Indicators::Right || state == Indicators::All;
  return {lamp(left), lamp(right)};
}

}  // namespace qz
