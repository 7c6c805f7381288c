/*
 * Turns ratings into factors around 1 and multiplies them into the car's live tuning, so a second
 * call would compound the first.
 */
#include "platform/vehicle/car_ratings.h"

#include "platform/math/mathf.h"
#include "platform/physics/wheel_collider.h"
#include "platform/vehicle/car.h"

namespace qz {

const CarRatings* CarRatingTable::find(int playerID) const {
  for (const CarRatings& c : cars)
    if (c.playerID == playerID) return &c;
  // The pointer leads into `cars` and dies when that vector reallocates. With duplicate ids the
  // first entry wins.
  return nullptr;
}

float ratingFactor(int rating, float range) {
  // Rating 75 with range 0.2 is centred at 0.5 and gives 1.1; a rating of 130 counts as 100.
  const float centred = (Mathf::clamp(float(rating), 0.f, 100.f) - 50.f) / 50.f;
  return 1.f + centred * range;
}

void applyRatings(Car& car, const CarRatings& ratings, const RatingRanges& ranges) {
  car.maxSpeed *= ratingFactor(ratings.Speed, ranges.topSpeed);

  const float torque = ratingFactor(ratings.Acceleration, ranges.torque);
  for (Vector2& point : car.engineTorqueCurve) point.y *= torque;

  const float side = ratingFactor(ratings.Handling, ranges.sideGrip);
  car.steerLockGrip *= side;
  const float steering = ratingFactor(ratings.Handling, ranges.steering);
  car.steerSpeed *= steering;
  car.highSpeedSteerSpeed *= steering;

  car.brakeTorque *= ratingFactor(ratings.Brakes, ranges.brakes);

  const float drive = ratingFactor(ratings.Acceleration, ranges.driveGrip);
  for (const CarWheel& cw : car.wheels) {
    WheelCollider* w = cw.wheel.get();
    if (!w) continue;
    w->sidewaysFriction.stiffness *= side;
    if (cw.drive) w->forwardFriction.stiffness *= drive;
  }
}

}  // namespace qz
