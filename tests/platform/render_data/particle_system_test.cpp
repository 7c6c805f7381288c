/*
 * Drives a particle system through play, stop and deactivation by advancing a test world and
 * reading the state back between steps. Both tests take their emitter from one fixture that sets
 * 20 particles per second, a life of 0.5 s and a speed of 2, and the expected counts follow from
 * those numbers. Emitting, playing and having live particles are checked as separate states. Each
 * step starts from what the previous one left, so the order matters.
 */
#include "platform/render_data/particle_system.h"

#include <gtest/gtest.h>

#include <cmath>

#include "platform/engine/game_object.h"
#include "platform/engine/world.h"
#include "platform/math/mathf.h"
#include "support/test_world.h"

namespace qz {
namespace {

class ParticleSystemTest : public test::TestWorld {
 protected:
  ParticleSystem* make(bool playOnAwake) {
    // Settings before the component wakes, as a scene file sets them.
    world.beginBuild();
    GameObject* o = world.createObject("Smoke");
    auto* ps = o->addComponent<ParticleSystem>();
    ps->playOnAwake = playOnAwake;
    ps->emission.rateOverTime = 20.f;
    ps->startLifetime = 0.5f;
    ps->startSpeed = 2.f;
    world.endBuild();
    return ps;
  }
};

TEST_F(ParticleSystemTest, EmitsAtItsRateWhilePlayingAndDiesOutAfterStop) {
  ParticleSystem* ps = make(false);
  world.frame(0.02f);  // start()
  EXPECT_FALSE(ps->isPlaying());
  run(1.f);
  EXPECT_EQ(ps->particleCount(), 0) << "nothing before play";

  ps->play();
  EXPECT_TRUE(ps->isPlaying());
  run(1.f);
  // 20 per second living 0.5 s: about 10 alive at any time once the first have died.
  EXPECT_NEAR(ps->particleCount(), 10, 1);
  for (const Particle& p : ps->particles()) {
    EXPECT_NEAR(p.velocity.magnitude(), 2.f, 1e-4f);
    // The cone's edge gives the smallest z speed: 2 times cos 25°, about 1.81.
    EXPECT_GE(p.velocity.z, 2.f * std::cos(25.f * Mathf::Deg2Rad) - 1e-4f) << "a 25 degree cone along +Z";
  }

  const float t = ps->time();
  ps->play();  // already playing: nothing changes
  // An unchanged clock shows that the second play() did not restart the cycle.
  EXPECT_EQ(ps->time(), t);

  ps->stop();
  EXPECT_FALSE(ps->isPlaying());
  EXPECT_FALSE(ps->isEmitting());
  EXPECT_TRUE(ps->isAlive()) << "live particles finish their lives";
  // After 0.3 s the youngest particles still have about 0.2 s to live; after 0.6 s in all, every
  // one is past its 0.5 s.
  run(0.3f);
  EXPECT_GT(ps->particleCount(), 0);
  run(0.3f);
  EXPECT_EQ(ps->particleCount(), 0);
  EXPECT_TRUE(ps->isStopped());
  ps->stop();  // stopping a stopped system changes nothing
  EXPECT_TRUE(ps->isStopped());
}

TEST_F(ParticleSystemTest, EmissionSwitchOneShotCycleAndDeactivation) {
  ParticleSystem* ps = make(true);
  ps->emission.enabled = false;
  run(0.5f);
  EXPECT_TRUE(ps->isPlaying()) << "plays on awake";
  EXPECT_EQ(ps->particleCount(), 0) << "emission off: plays but emits nothing";

  ps->emission.enabled = true;
  // The system is still playing here, and play() on a playing system changes nothing, so it must
  // be stopped first for the new cycle to begin.
  ps->stop(true, ParticleSystemStopBehavior::StopEmittingAndClear);
  ps->loop = false;
  ps->duration = 0.5f;
  ps->play();
  // Emission ends at 0.5 s, but a particle born at 0.45 s lives until 0.95 s. By 1.2 s none can be
  // left.
  run(0.6f);
  EXPECT_FALSE(ps->isEmitting()) << "a one-shot cycle ends after its duration";
  EXPECT_TRUE(ps->isPlaying()) << "it plays on while particles live";
  run(0.6f);
  EXPECT_FALSE(ps->isPlaying());
  EXPECT_EQ(ps->particleCount(), 0);

  ps->loop = true;
  ps->play();
  run(0.4f);
  ASSERT_GT(ps->particleCount(), 0);
  ps->gameObject().setActive(false);
  // No frame runs after the deactivation, so the particles must go at once.
  EXPECT_EQ(ps->particleCount(), 0);
  EXPECT_FALSE(ps->isPlaying());
  ps->gameObject().setActive(true);
  EXPECT_TRUE(ps->isPlaying()) << "playOnAwake starts it again";
}

}  // namespace
}  // namespace qz
