/*
 * Checks that a driver's ratings scale the performance of the car they drive. The rating curve is
 * tested by itself first; the other tests spawn cars from the sports car template, give each a
 * driver's id before it wakes, and look at the tuned result. One compares the tuned fields with
 * those of an unrated car, the other races the slowest and fastest rated drivers.
 */
#include "platform/vehicle/car_ratings.h"

#include <gtest/gtest.h>

#include "platform/engine/game_object.h"
#include "platform/vehicle/car.h"
#include "platform/vehicle/car_fixture.h"
#include "platform/vehicle/customization_loader.h"

namespace qz {
namespace {

// The factor is 1 + range * (rating - 50) / 50, so 75 with a range of 0.2 gives 1.1. Ratings
// outside 0 to 100 are held at the ends: 130 counts as 100.
TEST(CarRatings, FactorIsOneAtFiftyAndTheRangeAtTheEnds) {
  struct Case {
    int rating;
    float expected;
  } cases[] = {{50, 1.f}, {100, 1.2f}, {0, 0.8f}, {75, 1.1f}, {130, 1.2f}, {-10, 0.8f}};
  for (const Case& c : cases) EXPECT_NEAR(ratingFactor(c.rating, 0.2f), c.expected, 1e-6f) << c.rating;
}

class CarRatingsTest : public test::CarDrivingTest {
 protected:
  // The car template with a driver's id set before it wakes, as a scene's instance sets it.
  Car* spawnFor(int playerID, Vector3 at) {
    GameObject* holder = world.createObject("Holder");
    // Under an inactive parent the new car does not wake during instantiate, which leaves time to
    // set the id before the holder is switched on.
    holder->setActive(false);
    GameObject* o = world.instantiate(*assets().templateAsset("Car_Sport"), at, Quaternion::identity(), &holder->transform());
    o->getComponent<CustomizationLoader>()->playerID = playerID;
    holder->setActive(true);
    return o->getComponent<Car>();
  }
};

TEST_F(CarRatingsTest, EachDriversCarIsTunedByItsRatings) {
  const CarRatingTable* table = Resources::load<CarRatingTable>(CarRatingTable::kResourceName);
  ASSERT_NE(table, nullptr);
  ASSERT_GE(table->cars.size(), 2u);
  // A driver with no ratings drives the template as it is.
  Car* plain = spawnFor(99, {-20.f, 0.3f, 0.f});
  ASSERT_NE(plain, nullptr);
  // One wheel's stiffness is the baseline for all the wheels below, which relies on the template
  // giving them equal values.
  const float plainSide = plain->wheels[0].wheel->sidewaysFriction.stiffness;
  float x = 0.f;
  for (const CarRatings& r : table->cars) {
    SCOPED_TRACE(r.playerID);
    Car* car = spawnFor(r.playerID, {x += 6.f, 0.3f, 0.f});
    ASSERT_NE(car, nullptr);
    const RatingRanges ranges;
    EXPECT_NEAR(car->maxSpeed, plain->maxSpeed * ratingFactor(r.Speed, ranges.topSpeed), 1e-3f);
    EXPECT_NEAR(car->brakeTorque, plain->brakeTorque * ratingFactor(r.Brakes, ranges.brakes), 1e-2f);
    EXPECT_NEAR(car->engineTorqueAt(4000.f), plain->engineTorqueAt(4000.f) * ratingFactor(r.Acceleration, ranges.torque),
                1e-2f);
    // Handling feeds two ranges: side grip scales the steering lock and the tyres, while steering
    // speed has its own.
    const float side = ratingFactor(r.Handling, ranges.sideGrip);
    EXPECT_NEAR(car->steerLockGrip, plain->steerLockGrip * side, 1e-5f);
    EXPECT_NEAR(car->steerSpeed, plain->steerSpeed * ratingFactor(r.Handling, ranges.steering), 1e-5f);
    for (const CarWheel& w : car->wheels) EXPECT_NEAR(w.wheel->sidewaysFriction.stiffness, plainSide * side, 1e-5f);
  }
}

TEST_F(CarRatingsTest, AFasterRatedCarIsFasterOnTheRoad) {
  const CarRatingTable* table = Resources::load<CarRatingTable>(CarRatingTable::kResourceName);
  ASSERT_NE(table, nullptr);
  const CarRatings* slow = &table->cars.front();
  const CarRatings* fast = &table->cars.front();
  for (const CarRatings& r : table->cars) {
    if (r.Speed < slow->Speed) slow = &r;
    if (r.Speed > fast->Speed) fast = &r;
  }
  ASSERT_GT(fast->Speed, slow->Speed);
  Car* a = spawnFor(slow->playerID, {-3.f, 0.3f, -1900.f});
  Car* b = spawnFor(fast->playerID, {3.f, 0.3f, -1900.f});
  ASSERT_TRUE(a && b);
  run(1.f);
  float topA = 0.f, topB = 0.f;
  // Zero seconds just sets the axes; the run below does the driving because it can sample each
  // frame.
  drive(0.f, 1.f);
  run(45.f, [&] {
    topA = std::max(topA, a->speed);
    topB = std::max(topB, b->speed);
  });
  EXPECT_GT(topB, topA + 10.f);
  EXPECT_LE(topB, b->maxSpeed + 0.5f);
}

}  // namespace
}  // namespace qz
