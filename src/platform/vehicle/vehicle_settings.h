#pragma once
// Settings of the car package shared by every car: the on-screen control scheme and the unit
// speeds are shown in. Defaults come from the "VehicleSettings" resource when the game ships
// one; the options screen changes the live copy, which lasts until the app ends.
#include <string_view>

#include "platform/reflect/field_codec.h"

namespace qz {

// How the player steers on a touch device (the keyboard and pad axes always work as well).
enum class MobileController { TouchScreen = 0, Gyro = 1, SteeringWheel = 2, Joystick = 3 };
QZ_ENUM(MobileController, "TouchScreen", "Gyro", "SteeringWheel", "Joystick");

enum class SpeedUnit { KMH = 0, MPH = 1 };
QZ_ENUM(SpeedUnit, "KMH", "MPH");

struct VehicleSettings {
  MobileController mobileController = MobileController::TouchScreen;
  SpeedUnit units = SpeedUnit::KMH;
  // Sideways tilt (in g) that gives full lock in the gyro scheme.
  float gyroSensitivity = 0.5f;
  // Degrees the on-screen wheel turns for full lock.
  float steeringWheelMaxAngle = 270.f;

  // The live settings; filled from the resource on first use.
  static VehicleSettings& instance();
  // Back to the resource's values (tests, a new game session).
  static void reload();

  static constexpr std::string_view kResourceName = "VehicleSettings";
};

QZ_RECORD(VehicleSettings) {
  r.field("mobileController", &VehicleSettings::mobileController);
  r.field("units", &VehicleSettings::units);
  r.field("gyroSensitivity", &VehicleSettings::gyroSensitivity);
  r.field("steeringWheelMaxAngle", &VehicleSettings::steeringWheelMaxAngle);
}

}  // namespace qz
