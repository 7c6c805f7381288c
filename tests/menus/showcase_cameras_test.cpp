/*
 * Exercises the moving parts of showcase and level-start scenes: a turntable, an orbit camera, a
 * start countdown and the gate that holds the countdown back. Each test builds its objects by
 * hand, advances the world in fixed steps and compares poses or active flags with values worked
 * out beforehand. The countdown tests share one fixture, in which activating the view starts the
 * count. While it runs, the level UI is scaled to nothing and the mission car is kinematic.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "core/core_fixture.h"
#include "level/missions/phoneCallManager.h"
#include "menus/CameraRotate.h"
#include "menus/CountdownAfterObjective.h"
#include "menus/RotateTransform.h"
#include "menus/StartView.h"
#include "platform/physics/rigidbody.h"

namespace qz::test {
namespace {

using Showcase = CoreFixture;

// One turn in 18 seconds is 20 degrees per second, so each loop of 9 * 60 frames covers 9 seconds
// and 180 degrees.
TEST_F(Showcase, ATurntableAtDefaultSpeedTurnsOnceIn18Seconds) {
  GameObject* table = world.createObject("Table");
  table->transform().setLocalEulerAngles({0, 0, 10});  // turns about its own tilted axis
  const Vector3 up = table->transform().up();
  table->addComponent<RotateTransform>();
  for (int i = 0; i < 9 * 60; ++i) world.frame(1.f / 60);
  // The half turn is multiplied on the right of the tilt, which makes it a turn about the table's
  // own axis. The tolerance of 0.1 degrees leaves room for the rounding of 540 small turns.
  EXPECT_NEAR(Quaternion::angle(table->transform().rotation(), Quaternion::euler(0, 0, 10) * Quaternion::euler(0, 180, 0)), 0.f, 0.1f);
  for (int i = 0; i < 9 * 60; ++i) world.frame(1.f / 60);
  EXPECT_NEAR(Quaternion::angle(table->transform().rotation(), Quaternion::euler(0, 0, 10)), 0.f, 0.1f);
  EXPECT_NEAR(Vector3::distance(table->transform().up(), up), 0.f, 1e-3f);
}

TEST_F(Showcase, AnOrbitCameraWithoutATargetMakesOneInFrontAndStaysPut) {
  GameObject* cam = world.createObject("Camera");
  cam->transform().setPosition({1, 2, 3});
  cam->transform().setEulerAngles({0, 90, 0});
  auto* orbit = cam->addComponent<CameraRotate>();
  world.frame(1.f / 60);
  ASSERT_TRUE(orbit->targetObject);
  EXPECT_EQ(orbit->targetObject->name(), "Cam Target");
  // A yaw of 90 degrees faces along +x, so a target 5 units ahead of (1, 2, 3) is at (6, 2, 3).
  EXPECT_NEAR(Vector3::distance(orbit->targetObject->transform().position(), {6, 2, 3}), 0.f, 1e-4f);
  for (int i = 0; i < 10; ++i) world.frame(1.f / 60);
  EXPECT_NEAR(Vector3::distance(cam->transform().position(), {1, 2, 3}), 0.f, 1e-4f);

  // The desired distance is clamped, then eased toward at a tenth per frame.
  orbit->setDesired(50.f);
  world.frame(1.f / 60);
  EXPECT_FLOAT_EQ(orbit->desired(), 20.f);
  // The distance starts at 5 and moves a tenth of the way to the clamped 20: 5 + 0.1 * 15 = 6.5.
  // The target stays at x = 6, so the camera backs off to x = -0.5.
  EXPECT_NEAR(orbit->distance(), 6.5f, 1e-4f);
  EXPECT_NEAR(cam->transform().position().x, 6.f - 6.5f, 1e-4f);
}

class Countdown : public CoreFixture {
 protected:
  Countdown() : CoreFixture(0.01f) {}

  void SetUp() override {
    ui = world.createObject("LevelUI");
    view = world.createObject("StartView");
    // Switched off before StartView is added, because activation is what starts the count; each
    // test chooses that moment itself.
    view->setActive(false);
    auto* sv = view->addComponent<StartView>();
    for (int i = 0; i < 4; ++i) {
      GameObject* c = world.createObject("Count" + std::to_string(i), &view->transform());
      c->setActive(false);
      sv->countText.push_back(c);
    }
    sv->canvas = ui;
    counts = sv->countText;
    GameObject* carObject = world.createObject("Car");
    body = carObject->addComponent<Rigidbody>();
    // The car the countdown freezes is the phone-call missions' car.
    calls = world.createObject("PhoneCalls")->addComponent<phoneCallManager>();
    calls->playerCar = carObject;
  }
  // Gives the index of the one count showing, -1 when none shows and -2 when several do, so an
  // overlap cannot pass for a valid count.
  int shownCount() const {
    int found = -1;
    for (int i = 0; i < 4; ++i)
      if (counts[size_t(i)]->activeSelf()) found = found == -1 ? i : -2;
    return found;
  }

  GameObject* ui = nullptr;
  GameObject* view = nullptr;
  Rigidbody* body = nullptr;
  phoneCallManager* calls = nullptr;
  std::vector<Ref<GameObject>> counts;
};

TEST_F(Countdown, ShowsFourCountsFreezesTheCarAndSwitchesItselfOff) {
  view->setActive(true);
  EXPECT_TRUE(body->isKinematic());
  EXPECT_EQ(ui->transform().localScale(), Vector3(0, 0, 0));
  // clang-format off
  struct Step { float until; int count; bool frozen; } const steps[] = {
    {1.45f, 0, true}, {2.45f, 1, true}, {3.05f, 2, true}, {3.65f, 3, false}, {4.25f, -1, false}};
  // clang-format on
  float at = 0.f;
  for (const Step& s : steps) {
    // Runs only the time since the last check, for example 2.45 - 1.45 = 1 second for the second
    // step.
    run(s.until - at);
    at = s.until;
    SCOPED_TRACE(at);
    EXPECT_EQ(shownCount(), s.count);
    EXPECT_EQ(body->isKinematic(), s.frozen);
  }
  // The UI is hidden by scale, not by deactivation, so its return shows as a scale of one. The
  // view itself stays active a moment longer and goes off within the next 0.1 seconds.
  EXPECT_EQ(ui->transform().localScale(), Vector3(1, 1, 1));
  EXPECT_TRUE(view->activeSelf());
  run(0.1f);
  EXPECT_FALSE(view->activeSelf());

  view->setActive(true);  // replays
  EXPECT_EQ(shownCount(), 0);
  EXPECT_TRUE(body->isKinematic());
}

TEST_F(Countdown, WithoutThePhoneCallsOrTheirCarItFreezesNothing) {
  // The car reference is emptied before the count starts, and the manager is destroyed while it
  // runs. The count must get through both and still bring the UI back.
  calls->playerCar.reset();
  view->setActive(true);
  EXPECT_FALSE(body->isKinematic());
  world.destroy(&calls->gameObject());
  run(5.f);
  EXPECT_FALSE(body->isKinematic());
  EXPECT_FALSE(view->activeSelf());
  EXPECT_EQ(ui->transform().localScale(), Vector3(1, 1, 1));
}

// Ten seconds is more than twice the full count, so any part of it running on unscaled time would
// show here.
TEST_F(Countdown, StandsStillAtTimeScaleZero) {
  view->setActive(true);
  world.setTimeScale(0.f);
  run(10.f);
  EXPECT_EQ(shownCount(), 0);
  EXPECT_TRUE(body->isKinematic());
  EXPECT_TRUE(view->activeSelf());
}

// The count waits for the objective: a level that shows one starts counting when the player
// closes it; a level without one starts at once.
TEST_F(Countdown, WaitsUntilTheObjectivePanelIsClosed) {
  struct Case {
    bool objectiveShown;
  } const cases[] = {{true}, {false}};
  // Both cases use the same view, so each pass must leave it inactive and remove its own gate and
  // panel before the next begins.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.objectiveShown);
    GameObject* panel = world.createObject("ObjectivePanel");
    panel->setActive(false);
    GameObject* gateObject = world.createObject("Gate");
    auto* gate = gateObject->addComponent<CountdownAfterObjective>();
    gate->objectivePanel = panel;
    gate->countdown = view;
    // The level controller shows the objective before the first frame's updates.
    panel->setActive(c.objectiveShown);
    run(0.5f);
    EXPECT_EQ(view->activeSelf(), !c.objectiveShown);
    // With no objective shown this changes nothing, since the count has already started; both
    // cases then meet the same checks.
    panel->setActive(false);
    run(0.02f);
    EXPECT_TRUE(view->activeSelf());
    // Disabling itself is how the gate keeps to a single release: the panel shown again below
    // finds no gate at work.
    EXPECT_FALSE(gate->enabled()) << "it lets the count go once";
    view->setActive(false);
    panel->setActive(true);
    run(0.5f);
    EXPECT_FALSE(view->activeSelf()) << "a later objective does not restart the count";
    world.destroy(gateObject);
    world.destroy(panel);
    // Lets the destruction take effect, so the old gate cannot start the view in the next case.
    run(0.02f);
  }
}

}  // namespace
}  // namespace qz::test
