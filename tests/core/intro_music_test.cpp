/*
 * Tests the intro music player on an audio source in the small world of CoreFixture. Each test
 * stores volumes first, then lets addPlayer build the object, runs frames and reads the mixer and
 * the source. The music's level is the player's maxVolume times the stored music volume, and a
 * later change takes effect once optionsChanged is raised.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "core/OBN_Watermark.h"
#include "core/core_fixture.h"
#include "core/options_changed.h"
#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_mixer.h"

namespace qz::test {
namespace {

class IntroMusicTest : public CoreFixture {
 protected:
  void SetUp() override {
    CoreFixture::SetUp();
    // The master volume belongs to the mixer, not to the world, so it is set back before and after
    // each test; otherwise one test's 0.5 would reach the next.
    AudioMixer::setMasterVolume(1.f);
  }
  void TearDown() override {
    CoreFixture::TearDown();
    AudioMixer::setMasterVolume(1.f);
  }
  OBN_Watermark* addPlayer() {
    world.beginBuild();
    GameObject* o = world.createObject("Intro");
    auto* source = o->addComponent<AudioSource>();
    source->clip = AudioClips::add({"core-test-intro", 20.f, {}});
    source->playOnAwake = false;
    auto* w = o->addComponent<OBN_Watermark>();
    w->maxVolume = 0.8f;
    world.endBuild();
    return w;
  }
};

TEST_F(IntroMusicTest, ThePlayerSurvivesAppliesTheVolumesOnEveryOptionsChangeAndAllowsOneCopy) {
  Prefs::setFloat("MasterVolume", 0.5f);
  Prefs::setFloat("MusicVolume", 0.5f);
  OBN_Watermark* first = addPlayer();
  world.frame(0.02f);
  AudioSource* music = first->getComponent<AudioSource>();
  EXPECT_EQ(OBN_Watermark::instance.get(), first);
  EXPECT_TRUE(first->gameObject().scene()->persistent());
  EXPECT_TRUE(music->ignoreListenerPause);
  EXPECT_FLOAT_EQ(AudioMixer::masterVolume(), 0.5f);
  EXPECT_FLOAT_EQ(music->volume, 0.4f);
  EXPECT_FALSE(music->isPlaying());
  // Playback starts with a delay: not yet after 0.02 s, but running one second later.
  world.frame(1.f);
  EXPECT_TRUE(music->isPlaying());

  addPlayer();  // the copy destroys itself and stops listening
  world.frame(0.02f);
  EXPECT_EQ(OBN_Watermark::instance.get(), first);
  EXPECT_EQ(world.findObjectsOfType<OBN_Watermark>().size(), 1u);

  Prefs::setFloat("MusicVolume", 1.f);
  EXPECT_FLOAT_EQ(music->volume, 0.4f) << "only a change announced by the options is applied";
  optionsChanged.raise();
  EXPECT_FLOAT_EQ(music->volume, 0.8f);
  EXPECT_FLOAT_EQ(first->musicVolume, 1.f);
}

TEST_F(IntroMusicTest, StoredVolumesThatAreNoNumberPlayAtTheirDefaults) {
  // SQLite gives a stored NaN back as NULL, read as NaN; the mixer and the music must not get it.
  Prefs::setFloat("MasterVolume", std::nanf(""));
  // Infinity is not NaN, yet it too falls back to the default of 1, so the music plays at 0.8 x 1.
  Prefs::setFloat("MusicVolume", std::numeric_limits<float>::infinity());
  OBN_Watermark* player = addPlayer();
  world.frame(0.02f);
  EXPECT_FLOAT_EQ(AudioMixer::masterVolume(), 1.f);
  EXPECT_FLOAT_EQ(player->getComponent<AudioSource>()->volume, 0.8f);
}

}  // namespace
}  // namespace qz::test
