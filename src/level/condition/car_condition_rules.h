#pragma once
// The arithmetic of the car's condition, stated once and checked on its own: what counts as a
// hit and what it costs, the fuel that pickups and phone missions add, and what the dashboard
// shows for a reading (texts and lamp colours).
#include <string>
#include <utility>

#include "platform/math/color.h"
#include "platform/vehicle/car.h"
#include "platform/vehicle/vehicle_settings.h"

namespace qz {

// ---- damage ----
inline constexpr float kHealthPerHit = 0.0625f;  // sixteen hits empty the bar
inline constexpr int kSoftPropsLayer = 24;       // these two layers bump without denting
inline constexpr int kSoftSceneryLayer = 25;
inline constexpr float kHitCooldown = 1.f;       // seconds in which further contacts do nothing
inline constexpr float kWreckedDrag = 5.f;       // a wrecked car crawls
inline constexpr float kRepairedDrag = 0.01f;

// An impact of exactly the threshold counts.
inline bool impactCounts(float impactSpeed, float threshold) { return impactSpeed >= threshold; }
inline bool layerNeverDamages(int layer) { return layer == kSoftPropsLayer || layer == kSoftSceneryLayer; }
// The health bar's fill after `hits` hits; 0 or less means wrecked.
inline float healthAfterHits(float hits) { return 1.f - hits * kHealthPerHit; }

// ---- fuel ----
inline constexpr float kFullTank = 100.f;
inline constexpr float kLowFuelWarning = 10.f;
inline constexpr float kFuelPerPickup = 40.f;
// A pickup adds kFuelPerPickup to a tank that is not above full; the tank may pass full.
float fuelAfterPickup(float fuel);
// Accepting a phone mission gives 20 below 50; completing one gives 10 below 50.
float fuelAfterMissionStart(float fuel);
float fuelAfterMissionEnd(float fuel);
// The gauge's fill; 0 or less is an empty tank.
inline float fuelGaugeFill(float fuel) { return fuel / kFullTank; }

// ---- dashboard ----
// The speed in the unit the settings show (mph is km/h × 0.62).
float shownSpeed(float kmh, SpeedUnit unit);
// The unit beside the shown speed: "km/h" or "mph".
const char* speedUnitText(SpeedUnit unit);
// "N" in neutral or while shifting, "R" in reverse, else the gear counted from 1.
std::string gearText(bool nGear, bool changingGear, int gear, int direction);

struct RecordingLabelLook {
  bool shown;
  std::string text;
  Color color;
};
RecordingLabelLook recordingLabelLook(int recordMode);

Color assistLampColor(bool active);       // ABS and ESP: yellow while working
Color parkLampColor(bool on);             // red while the parking brake is on
Color headlightLampColor(bool on);        // green while the lights are on
Color warningLampColor(bool lit);         // heat, fuel and rev limit: bright or dim red
// Left and right turn lamps for the indicator state.
std::pair<Color, Color> indicatorLampColors(Indicators state);

}  // namespace qz
