// Crash sounds: gathered impacts sampled into a medium or heavy crash through the "collisions" group.
#include <gtest/gtest.h>

#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_mixer.h"
#include "platform/audio/audio_source.h"
#include "platform/engine/game_object.h"
#include "platform/physics/collider.h"
#include "platform/physics/collision.h"
#include "platform/physics/rigidbody.h"
#include "platform/physics/wheel_collider.h"
#include "platform/services/log.h"
#include "presentation/collisionSound.h"
#include "support/test_world.h"

namespace qz::test {
namespace {

class CollisionSoundTest : public TestWorld {
 protected:
  void SetUp() override {
    loadProject();
    o = world.createObject("Body");
    s = o->addComponent<collisionSound>();
    s->masterMixer = &AudioMixer::main();
    s->middleSound = {AudioClips::find("crash_medium_1"), AudioClips::find("crash_medium_2")};
    s->greatSound = {AudioClips::find("crash_heavy_1"), AudioClips::find("crash_heavy_2")};
    other = world.createObject("Wall");
    wall = other->addComponent<BoxCollider>();
    frames(1);  // the source is made, the first sample taken
  }
  // One collision of `points` qualifying contact points at `speed` m/s, then the next sample.
  void hit(int points, float speed, Collider* own = nullptr, Collider* with = nullptr) {
    Collision c;
    c.relativeVelocity = {speed, 0, 0};
    for (int k = 0; k < points; ++k) c.contacts.push_back({.thisCollider = own, .otherCollider = with ? with : wall});
    s->ProcessContact(c);
    s->colAudio->stop();
    run(0.16f);  // past any jittered interval
  }
  bool playing() const { return s->colAudio->isPlaying(); }

  GameObject* o = nullptr;
  GameObject* other = nullptr;
  BoxCollider* wall = nullptr;
  collisionSound* s = nullptr;
};

TEST_F(CollisionSoundTest, MediumAndHeavyCrashesWithTheirVolumesThroughTheCollisionsGroup) {
  ASSERT_TRUE(s->colAudio);
  EXPECT_EQ(s->colAudio->outputGroup, "collisions");
  EXPECT_FLOAT_EQ(s->colAudio->spatialBlend, 0.8f);
  struct Case { int points; float speed; bool plays; float volume; bool heavy; };
  const Case cases[] = {
      {2, 15.f, true, 0.7125f, false},  // 1 + 2 times the velocity: 45 m/s
      {1, 20.f, false, 0.f, false},     // exactly the medium edge
      {1, 20.5f, true, 0.40625f, false},
      {1, 100.f, false, 0.f, false},    // exactly the heavy edge
      {1, 120.f, true, 1.f, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.speed);
    hit(c.points, c.speed);
    // hit() stops the source before the sample; a sample that plays starts it again.
    EXPECT_EQ(playing(), c.plays);
    if (!c.plays) continue;
    EXPECT_NEAR(s->colAudio->volume, c.volume, 1e-4f);
    const auto& set = c.heavy ? s->greatSound : s->middleSound;
    EXPECT_TRUE(s->colAudio->clip == set[0] || s->colAudio->clip == set[1]);
  }
}

TEST_F(CollisionSoundTest, WheelScrapesAndOwnPartsNeverSound) {
  GameObject* w = world.createObject("Wheel");
  auto* wheel = w->addComponent<WheelCollider>();
  hit(3, 60.f, wheel, nullptr);   // own wheel touching
  EXPECT_FALSE(playing());
  hit(3, 60.f, nullptr, wheel);   // against another car's wheel
  EXPECT_FALSE(playing());
  o->addComponent<Rigidbody>();
  auto* part = o->addComponent<BoxCollider>();
  hit(3, 60.f, nullptr, part);    // its own body
  EXPECT_FALSE(playing());
  EXPECT_EQ(s->impactSpeed, 0.f);
}

TEST_F(CollisionSoundTest, EmptyClipListLeavesItSilentWithOneLine) {
  LogCapture log;
  GameObject* b = world.createObject("Bare");
  auto* bare = b->addComponent<collisionSound>();
  frames(2);
  Collision c;
  c.relativeVelocity = {50, 0, 0};
  c.contacts.push_back({});
  bare->ProcessContact(c);
  run(0.2f);
  EXPECT_EQ(bare->colAudio, nullptr);
  EXPECT_EQ(log.count("collisionSound on 'Bare' lacks"), 1);
}

}  // namespace
}  // namespace qz::test
