// The car the player drives reaches the phone calls: the level controller's chosen car in either
// mode, and the drivable copy of each parked car the player gets into.
#include <gtest/gtest.h>

#include "level/controller/level_fixture.h"
#include "level/missions/phoneCallManager.h"
#include "level/switch/switch_fixture.h"

namespace qz::test {
namespace {

using LevelHandOver = LevelFixture;

TEST_F(LevelHandOver, TheChosenCarIsThePhoneCallsCarInBothModes) {
  for (const bool freeMode : {false, true}) {
    SCOPED_TRACE(freeMode ? "free mode" : "mission");
    reset();
    QZ_SaveData::Instance().finalPlayer(1);
    std::vector<GameObject*> free;
    phoneCallManager* calls = nullptr;
    enterMission({{}}, 2, [&](QZ_GameController& c) {
      c.freeMode = freeMode;
      for (int i = 0; i < 2; ++i) {
        free.push_back(world.createObject("Free" + std::to_string(i)));
        free.back()->setActive(false);
        c.freeModePlayer.push_back(free.back());
      }
      calls = world.createObject("PhoneCalls")->addComponent<phoneCallManager>();
    });
    world.frame(kStep);
    ASSERT_NE(calls, nullptr);
    EXPECT_EQ(calls->playerCar.get(), freeMode ? free[1] : cars[1].get());
  }
}

using SwitchHandOver = SwitchFixture;

TEST_F(SwitchHandOver, EachParkedCarEnteredBecomesThePhoneCallsCar) {
  phoneCallManager* calls = phoneCallManager::instance.get();
  ASSERT_NE(calls, nullptr) << "the open world's phone calls";
  EXPECT_EQ(calls->playerCar.get(), carObject) << "the free-roam car from the start";
  gm->characterControllerActivated();
  gm->staticCar = parked;
  gm->characterControllerDeactivated();
  ASSERT_NE(gm->activatedCar.get(), carObject);
  EXPECT_EQ(calls->playerCar.get(), gm->activatedCar.get());
}

}  // namespace
}  // namespace qz::test
