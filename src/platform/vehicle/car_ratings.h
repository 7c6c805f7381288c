#pragma once
// Each driver's car has its own feel, from the ratings the character selection shows for it
// (0..100; the selection screen's handling bar shows Handling). The car template is tuned as a
// car rated 50 in everything; a car's ratings scale its tuning once, when it wakes:
//   Speed         top speed
//   Handling      the tyres' sideways grip (and so how much lock speed allows) and how fast
//                 the steering turns in
//   Acceleration  engine torque and the tyres' grip under drive
//   Brakes        brake torque
// The ratings of the players' cars are the resource "CarRatings", looked up by the car's
// driver id (its CustomizationLoader's playerID); a car with no entry keeps its tuning.
#include <string_view>
#include <vector>

#include "platform/reflect/field_codec.h"

namespace qz {

class Car;

struct CarRatings {
  int playerID = 0;
  int Speed = 50;
  int Handling = 50;
  int Acceleration = 50;
  int Brakes = 50;
};
QZ_RECORD(CarRatings) {
  r.field("playerID", &CarRatings::playerID);
  r.field("Speed", &CarRatings::Speed);
  r.field("Handling", &CarRatings::Handling);
  r.field("Acceleration", &CarRatings::Acceleration);
  r.field("Brakes", &CarRatings::Brakes);
}

struct CarRatingTable {
  static constexpr std::string_view kResourceName = "CarRatings";
  std::vector<CarRatings> cars;

  const CarRatings* find(int playerID) const;
};
QZ_RECORD(CarRatingTable) { r.field("cars", &CarRatingTable::cars); }

// How much a rating changes its part of the tuning: the factor at rating 100 is 1 + range, at 0
// it is 1 - range, at 50 it is 1.
struct RatingRanges {
  float topSpeed = 0.2f;
  float torque = 0.3f;
  float driveGrip = 0.1f;
  float sideGrip = 0.16f;
  float steering = 0.3f;
  float brakes = 0.4f;
};

float ratingFactor(int rating, float range);
// Scales the car's tuning (and its wheels' grip) by its ratings. Call once, before it drives.
void applyRatings(Car& car, const CarRatings& ratings, const RatingRanges& ranges = {});

}  // namespace qz
