// The character's car detector: which button a touching car shows, and what stays remembered.
#include <gtest/gtest.h>

#include <string>

#include "level/switch/carDetector.h"
#include "level/switch/switch_fixture.h"
#include "platform/minimap/minimap.h"
#include "platform/minimap/minimap_camera.h"

namespace qz::test {
namespace {

class SwitchDetector : public SwitchFixture {
 protected:
  void SetUp() override {
    SwitchFixture::SetUp();
    detector = world.createObject("CarDetector")->addComponent<carDetector>();
    gm->activatedCar.reset();
  }
  Collider& colliderTagged(const std::string& tag) {
    GameObject* o = world.createObject("Touching " + tag);
    o->setTag(tag);
    return *o->addComponent<BoxCollider>();
  }
  carDetector* detector = nullptr;
};

TEST_F(SwitchDetector, AParkedCarShowsTheEnterButtonAndStaysRememberedAfterWalkingAway) {
  Collider& c = colliderTagged("staticCar");
  detector->onTriggerEnter(c);
  EXPECT_TRUE(active(carBtn));
  EXPECT_FALSE(active(againBtn));
  EXPECT_EQ(gm->staticCar.get(), &c.gameObject());
  detector->onTriggerExit(c);
  EXPECT_FALSE(active(carBtn));
  EXPECT_EQ(gm->staticCar.get(), &c.gameObject());
}

TEST_F(SwitchDetector, TheOwnCarShowsTheGetBackInButton) {
  Collider& c = colliderTagged("Player");
  detector->onTriggerEnter(c);
  EXPECT_TRUE(active(againBtn));
  EXPECT_FALSE(active(carBtn));
  EXPECT_EQ(gm->activatedCar.get(), &c.gameObject());
  detector->onTriggerExit(c);
  EXPECT_FALSE(active(againBtn));
  EXPECT_EQ(gm->activatedCar.get(), &c.gameObject());
}

TEST_F(SwitchDetector, AnythingElseIsIgnored) {
  Collider& c = colliderTagged("Untagged");
  detector->onTriggerEnter(c);
  EXPECT_FALSE(active(carBtn) || active(againBtn));
  EXPECT_FALSE(gm->staticCar || gm->activatedCar);
}

TEST_F(SwitchDetector, BecomingActiveShowsTheWalkingMapCamera) {
  auto* map = world.createObject("Minimap")->addComponent<Minimap>();
  auto* driving = world.createObject("DriveMap")->addComponent<MinimapCamera>();
  auto* walking = world.createObject("WalkMap")->addComponent<MinimapCamera>();
  map->setMapCamera(driving);
  GameObject* o = world.createObject("Detector2");
  o->setActive(false);
  auto* d = o->addComponent<carDetector>();
  d->minimap = map;
  d->minimapCamera = walking;
  EXPECT_EQ(map->camera(), driving);
  o->setActive(true);
  EXPECT_EQ(map->camera(), walking);
}

}  // namespace
}  // namespace qz::test
