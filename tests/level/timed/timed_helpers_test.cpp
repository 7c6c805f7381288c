/*
 * Checks components that hide or destroy their object after a delay. The world advances in fixed
 * steps, so where the exact frame matters the tests look one step before the delay is up and again
 * on the step that completes it. Delays count game time: the hiding ones start over at each
 * showing, while the destroying one keeps its count.
 */
#include <gtest/gtest.h>

#include "level/timed/DisableAfterTime.h"
#include "level/timed/autoDisable.h"
#include "level/timed/destroyAfter.h"
#include "level/timed/enableFalse.h"
#include "platform/engine/world.h"
#include "support/test_world.h"

namespace qz {
namespace {

class TimedHelpers : public test::TestWorld {
 protected:
  static constexpr float kStep = 0.125f;  // exact in binary, so delays land on whole frames
  TimedHelpers() : TestWorld({.step = kStep}) {}

  template <typename T>
  GameObject* objectWith(const char* name) {
    GameObject* o = world.createObject(name);
    o->addComponent<T>();
    return o;
  }
};

TEST_F(TimedHelpers, EachShowingWaitsTheFullDelayAgain) {
  struct Case {
    GameObject* object;
    float delay;
  } cases[] = {{objectWith<autoDisable>("Banner"), 3.f}, {objectWith<enableFalse>("Popup"), 2.f}};
  // The popup's own 2 s run out during the banner's turn of 4 s, so its turn starts with it
  // already hidden; showing it again must still give it the full delay.
  for (const Case& c : cases) {
    run(1.f);
    c.object->setActive(false);  // hidden early by other code
    c.object->setActive(true);
    run(c.delay - kStep);
    EXPECT_TRUE(c.object->activeSelf()) << c.object->name();
    run(kStep);
    EXPECT_FALSE(c.object->activeSelf()) << c.object->name();
  }
}

TEST_F(TimedHelpers, DisableAfterTimeUsesItsOwnDelay) {
  GameObject* o = world.createObject("Effect");
  o->setActive(false);
  // Added while the object is inactive, so that time is set before the delay starts.
  auto* d = o->addComponent<DisableAfterTime>();
  d->time = 0.5f;
  o->setActive(true);
  run(0.375f);
  EXPECT_TRUE(o->activeSelf());
  run(kStep);
  EXPECT_FALSE(o->activeSelf());

  d->time = 0.f;
  o->setActive(true);
  run(kStep);
  EXPECT_FALSE(o->activeSelf()) << "no delay hides it on the first frame";
}

TEST_F(TimedHelpers, PauseHoldsTheDelays) {
  GameObject* banner = objectWith<autoDisable>("Banner");
  world.setTimeScale(0.f);
  run(10.f);
  EXPECT_TRUE(banner->activeSelf());
  world.setTimeScale(1.f);
  run(3.f);
  EXPECT_FALSE(banner->activeSelf());
}

TEST_F(TimedHelpers, DestroyAfterCountsOnlyWhileActiveAndNeverResets) {
  GameObject* o = objectWith<destroyAfter>("Sparks");
  Ref<GameObject> ref = o;
  run(3.f);
  o->setActive(false);
  run(10.f);
  o->setActive(true);
  // 3 s + 1.875 s = 4.875 s active, one 0.125 s step short of 5; the 10 s inactive add nothing.
  run(1.875f);
  ASSERT_TRUE(ref);
  EXPECT_FLOAT_EQ(o->getComponent<destroyAfter>()->timer, 4.875f);
  run(kStep);
  EXPECT_FALSE(ref) << "5 s of active game time in all";
}

}  // namespace
}  // namespace qz
