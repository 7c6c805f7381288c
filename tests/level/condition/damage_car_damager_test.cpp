/*
 * Checks how contacts become counted hits and what the count does to the health bar, the wreck
 * panel and the body's drag. Made-up contacts go straight into onCollisionEnter, so speed, layer
 * and timing are exact, while one test drives into real colliders to cover the physics route. A
 * cooldown of about a second is shared between contacts, so a test has to let it run out, or clear
 * it, before the next contact can count. The bar and the panel are reached through the level
 * controller that the fixture fills in.
 */
#include "level/condition/carDamager.h"

#include <gtest/gtest.h>

#include "car_condition_fixture.h"
#include "core/pref_keys.h"
#include "level/condition/car_condition_rules.h"

namespace qz::test {
namespace {

using Damage = CarConditionFixture;

TEST_F(Damage, ImpactsFromTheThresholdUpCountAndSoftLayersNever) {
  // The threshold is inclusive: 9.99 counts nothing and 10 counts one. Layers 23 and 26 count just
  // like layer 0, so the exemption for the two soft layers must not spread to them.
  struct Case {
    float speed;
    int layer;
    float hits;
  } cases[] = {
      {9.99f, 0, 0.f}, {10.f, 0, 1.f}, {30.f, 0, 1.f}, {30.f, kSoftPropsLayer, 0.f}, {30.f, kSoftSceneryLayer, 0.f},
      {30.f, 23, 1.f}, {30.f, 26, 1.f},
  };
  for (const Case& c : cases) {
    damager->repairCar();
    run(1.1f);  // any cooldown from the case before is over
    damager->onCollisionEnter(impact(c.speed, c.layer));
    EXPECT_EQ(damager->HitCount, c.hits) << c.speed << " m/s against layer " << c.layer;
    EXPECT_FLOAT_EQ(healthBar->fillAmount(), healthAfterHits(c.hits)) << c.speed << " m/s, layer " << c.layer;
    // A counted or soft contact starts the cooldown; a gentle one does not.
    EXPECT_EQ(damager->oneTime, c.speed >= 10.f);
  }
}

TEST_F(Damage, ContactsWithinTheSecondAfterAHitOrASoftBumpCountNothing) {
  damager->onCollisionEnter(impact(20.f));
  run(0.9f);
  damager->onCollisionEnter(impact(20.f));
  EXPECT_EQ(damager->HitCount, 1.f);
  run(0.2f);
  // This contact comes 1.1 s after the first hit but 0.2 s after the ignored one, so it counts
  // only if an ignored contact does not restart the cooldown.
  damager->onCollisionEnter(impact(20.f));
  EXPECT_EQ(damager->HitCount, 2.f);

  run(1.1f);
  damager->onCollisionEnter(impact(20.f, kSoftPropsLayer));
  run(0.5f);
  damager->onCollisionEnter(impact(20.f));
  EXPECT_EQ(damager->HitCount, 2.f) << "the soft bump's cooldown holds off the hit";

  // Hidden mid-cooldown, the car must not come back immune to every hit.
  car->gameObject().setActive(false);
  car->gameObject().setActive(true);
  // Just half a second of play has passed since the soft bump, so this hit counts because
  // switching the car off and on cleared the cooldown.
  damager->onCollisionEnter(impact(20.f));
  EXPECT_EQ(damager->HitCount, 3.f);
}

TEST_F(Damage, SixteenthHitWrecksTheCarAndTheRepairButtonMendsIt) {
  for (int i = 1; i <= 15; ++i) {
    damager->onCollisionEnter(impact(15.f));
    run(1.04f);
  }
  // Each hit takes a sixteenth of the bar: 1 - 15/16 = 0.0625, and the next one brings it to zero.
  EXPECT_FLOAT_EQ(healthBar->fillAmount(), 0.0625f);
  EXPECT_FALSE(active(wreckPanel));
  EXPECT_FLOAT_EQ(car->rigid->drag(), 0.01f);

  damager->onCollisionEnter(impact(15.f));
  EXPECT_EQ(damager->HitCount, 16.f);
  EXPECT_FLOAT_EQ(healthBar->fillAmount(), 0.f);
  EXPECT_TRUE(active(wreckPanel));
  EXPECT_FLOAT_EQ(car->rigid->drag(), kWreckedDrag);

  run(1.04f);
  damager->onCollisionEnter(impact(15.f));
  EXPECT_EQ(damager->HitCount, 17.f) << "hits keep counting after the wreck";
  EXPECT_FLOAT_EQ(healthBar->fillAmount(), 0.f);

  // The free button: no ad service in this scene, so only the pacing key marks the interstitial.
  dashboard->ReapaireWithCoins();
  EXPECT_FALSE(active(wreckPanel));
  EXPECT_EQ(damager->HitCount, 0.f);
  EXPECT_FLOAT_EQ(healthBar->fillAmount(), 1.f);
  EXPECT_FLOAT_EQ(car->rigid->drag(), kRepairedDrag);
  EXPECT_EQ(readPref(keys::loadInterstitialAD), 5);
}

TEST_F(Damage, DrivingIntoAWallDentsThroughThePhysicsContact) {
  GameObject* wall = world.createObject("Wall");
  wall->transform().setPosition({0.f, 1.5f, 12.f});
  wall->addComponent<BoxCollider>()->size = {30.f, 3.f, 1.f};
  GameObject* soft = world.createObject("Hedge");
  soft->setLayer(kSoftSceneryLayer);
  soft->transform().setPosition({0.f, 1.5f, -12.f});
  soft->addComponent<BoxCollider>()->size = {30.f, 3.f, 1.f};

  car->rigid->setVelocity({0.f, 0.f, 15.f});
  ASSERT_TRUE(runUntil([&] { return damager->HitCount > 0.f; }, 2.f)) << "the car never hit the wall";
  EXPECT_FLOAT_EQ(healthBar->fillAmount(), 1.f - kHealthPerHit);
  // Lets the cooldown from the wall run out, so that the hedge counting nothing is due to its
  // layer.
  run(1.5f);

  car->rigid->setPosition({0.f, car->rigid->position().y, 0.f});
  car->rigid->setRotation(Quaternion::identity());
  car->rigid->setVelocity({0.f, 0.f, -15.f});
  run(2.f);
  EXPECT_EQ(damager->HitCount, 1.f) << "the hedge on layer 25 never damages";
  EXPECT_LT(car->rigid->position().z, -8.f) << "the car should have reached the hedge";

  // A bump at walking pace is below the threshold.
  car->rigid->setPosition({0.f, car->rigid->position().y, 8.f});
  car->rigid->setVelocity({0.f, 0.f, 4.f});
  run(2.f);
  EXPECT_EQ(damager->HitCount, 1.f);
}

TEST_F(Damage, FirstDamagerToStartIsTheInstance) {
  EXPECT_EQ(carDamager::_instance.get(), damager);
  GameObject* other = world.createObject("SecondCar");
  other->addComponent<carDamager>();
  run(0.1f);
  EXPECT_EQ(carDamager::_instance.get(), damager);
}

TEST_F(Damage, WithoutTheLevelControllerHitsStillCount) {
  world.destroy(&gc->gameObject());
  run(0.1f);
  damager->onCollisionEnter(impact(15.f));
  EXPECT_EQ(damager->HitCount, 1.f);
  // The fixture gives the bar to the controller, so without one the count still rises but the bar
  // keeps its full reading.
  EXPECT_FLOAT_EQ(healthBar->fillAmount(), 1.f) << "nobody holds the bar";
}

}  // namespace
}  // namespace qz::test
