/*
 * Checks the phone-call missions at two levels: the two free functions behind the countdown text
 * and the turn order, then a whole phoneCallManager run frame by frame in the world that build()
 * makes. Most cases follow one path: build, step until the call panel shows, answer through the
 * manager's own handlers, then step on and read panels, time scale, stored values and log lines.
 * The stored "ID" carries the turn from one call to the next, and the time scale slows the
 * countdowns, so cases set or restore both where the next step depends on them.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "core/pref_keys.h"
#include "level/missions/mission_fixture.h"
#include "level/missions/mission_rules.h"
#include "platform/services/log.h"

namespace qz::test {
namespace {

TEST(MissionRules, TheCountdownShowsWholeMinutesAndSecondsAndStopsAtZero) {
  // Seconds are cut, not rounded: 59.99 still shows 00:59, and 0.5 already shows 00:00 while time
  // is left. Anything below zero shows as zero, and minutes may pass two digits, as 6005 s is 100
  // * 60 + 5.
  struct Case {
    float left;
    const char* shown;
  } const cases[] = {{125.4f, "02:05"}, {65.f, "01:05"}, {60.f, "01:00"}, {59.99f, "00:59"}, {9.5f, "00:09"},
                     {0.5f, "00:00"},   {0.f, "00:00"},  {-0.01f, "00:00"}, {-75.f, "00:00"}, {6005.f, "100:05"}};
  for (const Case& c : cases) EXPECT_EQ(missionTimeText(c.left), c.shown) << c.left;
}

TEST(MissionRules, TheSetsTakeTurnsFromTheStoredOne) {
  // Only 0 and 1 are known sets, and each gives the other. Any other stored value yields no set at
  // all, which leaves the choice of a fallback to the caller.
  struct Case {
    int stored;
    std::optional<int> offered;
  } const cases[] = {{1, 0}, {0, 1}, {2, std::nullopt}, {-1, std::nullopt}, {5, std::nullopt}};
  for (const Case& c : cases) EXPECT_EQ(missionSetAfter(c.stored), c.offered) << c.stored;
}

using PhoneCalls = MissionFixture;

TEST_F(PhoneCalls, AFreshInstallOffersSetZeroThenOneThenZero) {
  build();
  // One step short of the delay: 1.875 s is 15 whole frames, so the call is due on the 16th.
  EXPECT_FALSE(ringWithin(kFirstCall - kStep));
  const char* const offered[] = {"Parcel", "Ferry", "Parcel"};
  for (int call = 0; call < 3; ++call) {
    SCOPED_TRACE(call);
    // The limit covers both waits, 2 s for the first call and 50 s for the later ones. Nearly all
    // of that has already run each time, so the ring is due on the next frame.
    ASSERT_TRUE(ringWithin(kFirstCall + 50.f));
    EXPECT_FLOAT_EQ(world.timeScale(), 0.3f);
    EXPECT_EQ(calls->id, call % 2);
    EXPECT_EQ(readPref(keys::ID), call % 2);
    EXPECT_EQ(calls->levelText->text, offered[call]);
    EXPECT_FALSE(active(leaveCarBtn));
    // A ringing call is not counted down again.
    run(5.f);
    EXPECT_EQ(readPref(keys::ID), call % 2);
    calls->onDecline();
    EXPECT_FLOAT_EQ(world.timeScale(), 1.f);
    EXPECT_FLOAT_EQ(calls->myFloat, 50.f);
    EXPECT_EQ(readPref(keys::loadInterstitialAD), 5);
    EXPECT_TRUE(active(leaveCarBtn));
    // Using up all but one step of the 50 s here shows that no call comes early, and brings the
    // next pass to the edge of its ring.
    EXPECT_FALSE(ringWithin(50.f - kStep));
  }
}

// Accepting tells the interstitial timer a mission started (below 15 s it gains 40), then runs
// the advert check every call answer makes (at 20 s or less it goes back to 45).
TEST_F(PhoneCalls, AcceptingAppliesTheInterstitialTimerRules) {
  // The order of the two rules shows in the first row: 10 gains 40 and the check then leaves 50
  // alone, whereas checking first would give 45. At 15 there is no gain, so the check sets 45; 21
  // is outside both rules.
  struct Case {
    float before, after;
  } const cases[] = {{10.f, 50.f}, {14.5f, 54.5f}, {15.f, 45.f}, {20.f, 45.f}, {21.f, 21.f}, {45.f, 45.f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.before);
    // build() only adds objects, so without this the call manager of the previous case would still
    // be in the world.
    reset();
    build();
    ASSERT_TRUE(ringWithin(kFirstCall + kStep));
    // Set after the ring, with no frame before the answer, so the result depends on this value
    // alone.
    adTimer->myFloat = c.before;
    calls->onAccept();
    EXPECT_FLOAT_EQ(adTimer->myFloat, c.after);
    EXPECT_TRUE(adTimer->missionStart);
  }
}

TEST_F(PhoneCalls, AcceptingStartsTheMissionAtItsSpawnPointAndItRunsOut) {
  build();
  // Gives the car a speed to lose: accepting must stop it as well as move it, or it would slide
  // off the spawn point.
  body->setVelocity({0.f, 0.f, 20.f});
  ASSERT_TRUE(ringWithin(kFirstCall + kStep));
  calls->onAccept();
  const Route& r = routes[0];
  EXPECT_FLOAT_EQ(world.timeScale(), 1.f);
  EXPECT_EQ(car->transform().position(), r.spawn->transform().position());
  EXPECT_NEAR(car->transform().eulerAngles().y, 90.f, 1e-3f);
  EXPECT_EQ(body->velocity(), Vector3{});
  EXPECT_TRUE(active(r.root) && active(r.checkpoints[0]) && !active(r.checkpoints[1]));
  EXPECT_FALSE(active(r.hidden));
  EXPECT_TRUE(active(timerObject) && active(startBanner));
  EXPECT_FALSE(active(callPanel) || active(leaveCarBtn));
  EXPECT_TRUE(calls->playingMission);
  EXPECT_EQ(shownTime(), "01:05");
  EXPECT_EQ(calls->missionNameText->text, "Parcel");
  EXPECT_EQ(readPref(keys::loadInterstitialAD), 5);

  run(5.f);
  EXPECT_EQ(shownTime(), "01:00");
  // Leaves exactly one step, 0.125 s. The text already reads 00:00, but the mission ends only when
  // the time itself reaches zero on the next frame.
  run(60.f - kStep);
  EXPECT_EQ(shownTime(), "00:00");
  EXPECT_FALSE(active(overPanel));
  run(kStep);
  EXPECT_TRUE(active(overPanel));
  EXPECT_FLOAT_EQ(world.timeScale(), 0.2f);
  // Held there every frame until the panel's button.
  world.setTimeScale(1.f);
  run(kStep);
  EXPECT_FLOAT_EQ(world.timeScale(), 0.2f);

  // Closing the failed panel ends the mission but leaves the time scale at 0.2. The second run
  // after it is set to 1 shows that the manager no longer forces it down.
  calls->missionOverDone();
  EXPECT_FLOAT_EQ(world.timeScale(), 0.2f);
  EXPECT_FALSE(active(r.root) || active(timerObject));
  EXPECT_TRUE(active(r.hidden) && active(leaveCarBtn));
  EXPECT_FALSE(calls->playingMission || calls->oneTime || adTimer->missionStart);
  EXPECT_FLOAT_EQ(calls->myFloat, 50.f);
  world.setTimeScale(1.f);
  run(1.f);
  EXPECT_FLOAT_EQ(world.timeScale(), 1.f);
}

TEST_F(PhoneCalls, TheLastCheckpointCompletesAndTheNextCallComes50sLater) {
  build();
  ASSERT_TRUE(ringWithin(kFirstCall + kStep));
  calls->onAccept();
  const Route& r = routes[0];
  pass(r.checkpoints[0]);
  EXPECT_TRUE(active(r.checkpoints[1]));
  EXPECT_FALSE(active(r.checkpoints[0]));
  pass(r.checkpoints[1]);
  run(60.f);  // 5 s left
  // The route and timer go at once, while the panel and the hidden free-world object wait 1.5 s.
  pass(r.checkpoints[2]);
  EXPECT_FALSE(active(r.root) || active(timerObject) || active(completePanel));
  EXPECT_FALSE(active(r.hidden));
  run(1.5f - kStep);
  EXPECT_FALSE(active(completePanel));
  run(kStep);
  EXPECT_TRUE(active(completePanel) && active(r.hidden));
  EXPECT_FLOAT_EQ(world.timeScale(), 0.2f);

  // The countdown runs on behind the panel, but a completed mission does not also run out.
  run(40.f);
  // About 3.5 s were left when the panel opened. Even at time scale 0.2, 40 s of frames make 8 s
  // of game time, enough to take the countdown below zero.
  EXPECT_LT(calls->missionTime, 0.f);
  EXPECT_TRUE(calls->playingMission);
  EXPECT_FALSE(active(overPanel));
  EXPECT_FLOAT_EQ(world.timeScale(), 0.2f);

  calls->onButtonClick();
  EXPECT_FLOAT_EQ(world.timeScale(), 1.f);
  EXPECT_FALSE(calls->playingMission || calls->oneTime || adTimer->missionStart);
  EXPECT_TRUE(active(leaveCarBtn));
  // The 50 s count from the button press, not from the last checkpoint, however long the panel
  // stayed open.
  EXPECT_FALSE(ringWithin(50.f - kStep));
  EXPECT_TRUE(ringWithin(kStep));
  EXPECT_EQ(calls->levelText->text, "Ferry");
}

TEST_F(PhoneCalls, ASetOfferedAgainIsDrivenFromItsFirstCheckpoint) {
  build();
  ASSERT_TRUE(ringWithin(kFirstCall + kStep));
  calls->onAccept();
  const Route& r = routes[0];
  pass(r.checkpoints[0]);
  run(70.f);  // ran out between the first and second checkpoint
  ASSERT_TRUE(active(overPanel));
  calls->missionOverDone();
  // Needed because missionOverDone() does not restore the speed: at 0.2 the 50 s wait would take
  // 250 s and the 51 s limit below would fail.
  world.setTimeScale(1.f);
  // The first ring is Ferry and is declined; the second is Parcel again and is left ringing for
  // onAccept().
  for (int call = 0; call < 2; ++call) {
    ASSERT_TRUE(ringWithin(51.f));
    if (call == 0) calls->onDecline();
  }
  ASSERT_EQ(calls->id, 0);
  calls->onAccept();
  EXPECT_TRUE(active(r.checkpoints[0]));
  EXPECT_FALSE(active(r.checkpoints[1]) || active(r.checkpoints[2]));
}

TEST_F(PhoneCalls, AStrayStoredIdIsReportedOnceAndTheTurnsStartAgain) {
  build();
  // Written before the ring, since the stored value is looked up when a call comes. The fallback
  // also stores 0, so the following call goes on to set 1.
  writePref(keys::ID, 7);
  LogCapture log;
  ASSERT_TRUE(ringWithin(kFirstCall + kStep));
  EXPECT_EQ(log.count("the stored \"ID\" 7 names no mission set (0 or 1); offering set 0"), 1);
  EXPECT_EQ(calls->id, 0);
  EXPECT_EQ(readPref(keys::ID), 0);
  EXPECT_EQ(calls->levelText->text, "Parcel");
}

// Faulty scene data: one line each when the scene starts, and a mission that still plays.
TEST_F(PhoneCalls, FaultySetsAreReportedOnceAndStillPlay) {
  {
    SCOPED_TRACE("no route");
    LogCapture log;
    build({{"Empty", 65.f, false}, {"Ferry", 40.f}});
    ASSERT_TRUE(ringWithin(kFirstCall + kStep));
    calls->onAccept();  // ends as a decline
    EXPECT_FALSE(calls->playingMission || calls->oneTime || active(callPanel) || active(timerObject));
    EXPECT_FLOAT_EQ(calls->myFloat, 50.f);
    EXPECT_FLOAT_EQ(world.timeScale(), 1.f);
    ASSERT_TRUE(ringWithin(51.f));
    EXPECT_EQ(calls->levelText->text, "Ferry");
    EXPECT_EQ(log.count("mission set 0 ('Empty') has no route; accepting it ends the call as a decline"), 1);
  }
  {
    SCOPED_TRACE("no spawn point");
    reset();
    LogCapture log;
    build({{"Here", 65.f, true, false}, {"Ferry", 40.f}});
    // A place that is neither the origin nor a spawn point, so an unwanted move would show.
    car->transform().setPosition({1.f, 2.f, 3.f});
    ASSERT_TRUE(ringWithin(kFirstCall + kStep));
    calls->onAccept();
    EXPECT_EQ(car->transform().position(), Vector3(1.f, 2.f, 3.f));
    EXPECT_TRUE(calls->playingMission);
    EXPECT_EQ(log.count("mission set 0 ('Here') has no spawn point; the car starts it where it is"), 1);
  }
  struct Time {
    float given;
    const char* logged;
  } const times[] = {{0.f, "mission set 1 ('Ferry') has a time of 0 s; it gets 90 s"},
                     {-5.f, "mission set 1 ('Ferry') has a time of -5 s; it gets 90 s"}};
  for (const Time& t : times) {
    SCOPED_TRACE(t.given);
    reset();
    // A stored 0 makes the first call offer set 1, the one with the bad time.
    writePref(keys::ID, 0);
    LogCapture log;
    build({{"Parcel", 65.f}, {"Ferry", t.given}});
    ASSERT_TRUE(ringWithin(kFirstCall + kStep));
    calls->onAccept();
    EXPECT_FLOAT_EQ(calls->missionTime, 90.f);
    EXPECT_EQ(shownTime(), "01:30");
    run(10.f);
    EXPECT_FALSE(active(overPanel));
    EXPECT_EQ(log.count(t.logged), 1);
  }
  {
    SCOPED_TRACE("one set only");
    reset();
    writePref(keys::ID, 0);  // the next call names set 1
    LogCapture log;
    build({{"Parcel", 65.f}});
    ASSERT_TRUE(ringWithin(kFirstCall + kStep));
    // The id still takes its turn as 1 although the list holds one entry, so it cannot be used
    // directly as an index into levelsDatas.
    EXPECT_EQ(calls->id, 1);
    EXPECT_EQ(calls->levelText->text, "Parcel");
    calls->onAccept();
    EXPECT_TRUE(active(routes[0].root));
    EXPECT_EQ(log.count("only one mission set ('Parcel'); every call offers it"), 1);
  }
  {
    SCOPED_TRACE("no sets");
    reset();
    LogCapture log;
    // The empty braces pass an empty list; they do not bring back the default two sets.
    build({});
    EXPECT_FALSE(ringWithin(100.f));
    EXPECT_EQ(log.count("the scene has no mission sets; no call will come"), 1);
  }
}

TEST_F(PhoneCalls, APausedGameHoldsTheCall) {
  build();
  run(1.f);
  world.setTimeScale(0.f);
  // The limit counts frames, not game time, so this returns even with time stopped. Afterwards
  // 0.875 s passes without a ring and one more step brings it: the pause neither used up nor
  // restarted the 2 s.
  EXPECT_FALSE(ringWithin(30.f));
  world.setTimeScale(1.f);
  EXPECT_FALSE(ringWithin(kFirstCall - 1.f - kStep));
  EXPECT_TRUE(ringWithin(kStep));
}

}  // namespace
}  // namespace qz::test
