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
  // On foot, with the character's own detector; no car known yet.
  void SetUp() override {
    SwitchFixture::SetUp();
    gm->characterControllerActivated();
    detector = component<carDetector>("/Walker/Walker/CarDetector");
    ASSERT_NE(detector, nullptr);
    gm->activatedCar.reset();
  }
  Collider& colliderTagged(const std::string& tag) {
    GameObject* o = world.createObject("Touching " + tag);
    o->setTag(tag);
    return *o->addComponent<BoxCollider>();
  }
  carDetector* detector = nullptr;
};

// What touching a collider of each tag offers: a parked car the enter button, the player's own
// car the get-back-in button, anything else nothing. The car touched stays remembered after the
// character walks away; only the button goes.
enum class Offer { EnterParkedCar, GetBackIn, Nothing };
struct Touch {
  const char* tag;
  Offer offer;
};
class SwitchTouch : public SwitchDetector, public ::testing::WithParamInterface<Touch> {};

TEST_P(SwitchTouch, ShowsItsButtonWhileTouchingAndRemembersTheCar) {
  const Touch& t = GetParam();
  Collider& c = colliderTagged(t.tag);
  GameObject* shown = t.offer == Offer::EnterParkedCar ? carBtn : t.offer == Offer::GetBackIn ? againBtn : nullptr;
  const Ref<GameObject>* remembered = t.offer == Offer::EnterParkedCar ? &gm->staticCar
                                      : t.offer == Offer::GetBackIn    ? &gm->activatedCar
                                                                       : nullptr;
  detector->onTriggerEnter(c);
  for (GameObject* button : {carBtn, againBtn}) EXPECT_EQ(active(button), button == shown) << button->name();
  EXPECT_EQ(gm->staticCar.get(), t.offer == Offer::EnterParkedCar ? &c.gameObject() : nullptr);
  EXPECT_EQ(gm->activatedCar.get(), t.offer == Offer::GetBackIn ? &c.gameObject() : nullptr);
  if (!shown) return;
  detector->onTriggerExit(c);
  EXPECT_FALSE(active(shown));
  EXPECT_EQ(remembered->get(), &c.gameObject());
}

INSTANTIATE_TEST_SUITE_P(Tags, SwitchTouch,
                         ::testing::Values(Touch{"staticCar", Offer::EnterParkedCar}, Touch{"Player", Offer::GetBackIn},
                                           Touch{"Untagged", Offer::Nothing}),
                         [](const ::testing::TestParamInfo<Touch>& c) { return std::string(c.param.tag); });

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
