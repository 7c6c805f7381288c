/*
 * Tests the mixer's groups, exposed parameters and volume arithmetic, mostly through the shared
 * mixer that AudioMixer::main returns. The fixture loads a small description into it before a
 * test, which then sets volumes in decibels and reads them back as linear gains. A group's gain
 * includes that of its parent, and a source's heard volume combines it with the source's own
 * volume, the master volume, mute and the pause state. Faulty descriptions are tried on separate
 * mixers, so the shared one is not involved.
 */
#include "platform/audio/audio_mixer.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <string>

#include "platform/audio/audio_source.h"
#include "platform/services/log.h"
#include "support/process_guard.h"

namespace qz {
namespace {

// Effects at -6 dB (half), collisions another -6 dB below it (a quarter in all).
constexpr const char* kMixer = R"({
  "groups": [{"name": "Music"}, {"name": "Effects", "volume": -6.0206},
             {"name": "collisions", "parent": "Effects", "volume": -6.0206}],
  "parameters": {"MusicVolume": "Music", "EffectsVolume": "Effects"}})";

// Uses EXPECT because the fatal ASSERT macros work only in functions that return void. The mixer
// is returned even after a failed load, with the error reported.
AudioMixer loaded(const char* text) {
  AudioMixer m;
  std::string error;
  EXPECT_TRUE(m.load(nlohmann::json::parse(text), error)) << error;
  return m;
}

class AudioMixerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    ASSERT_TRUE(AudioMixer::main().load(nlohmann::json::parse(kMixer), error)) << error;
  }
  test::ProcessGuard guard;
};

TEST(AudioMixerDecibels, ConvertToLinearGain) {
  struct Case {
    float db, gain;
  };
  for (Case c : {Case{0.f, 1.f}, Case{-6.0206f, 0.5f}, Case{-20.f, 0.1f}, Case{-40.f, 0.01f}, Case{6.0206f, 2.f},
                 Case{-80.f, 0.f}, Case{-200.f, 0.f}}) {
    SCOPED_TRACE(c.db);
    EXPECT_NEAR(AudioMixer::dbToLinear(c.db), c.gain, 1e-4f);
  }
}

TEST_F(AudioMixerTest, ExposedParametersSetGroupVolumesThatChildrenInherit) {
  AudioMixer& m = AudioMixer::main();
  EXPECT_NEAR(m.groupGain("Effects"), 0.5f, 1e-4f);
  EXPECT_NEAR(m.groupGain("collisions"), 0.25f, 1e-4f);
  EXPECT_NEAR(m.groupGain("Music"), 1.f, 1e-6f);

  EXPECT_TRUE(m.setFloat("EffectsVolume", 0.f));
  // Starts at a value other than the expected 0, so a getFloat that wrote nothing would be
  // noticed.
  float db = 1.f;
  EXPECT_TRUE(m.getFloat("EffectsVolume", db));
  EXPECT_FLOAT_EQ(db, 0.f);
  EXPECT_NEAR(m.groupGain("collisions"), 0.5f, 1e-4f);

  EXPECT_TRUE(m.setFloat("MusicVolume", -300.f));  // clamped to silence
  EXPECT_TRUE(m.getFloat("MusicVolume", db));
  EXPECT_FLOAT_EQ(db, AudioMixer::kSilentDb);
  EXPECT_EQ(m.groupGain("Music"), 0.f);
  EXPECT_EQ(m.groupGain("Effects"), 1.f);  // a sibling is untouched

  LogCapture log;
  EXPECT_FALSE(m.setFloat("Volume", 0.f));
  EXPECT_FALSE(m.getFloat("Volume", db));
  EXPECT_EQ(log.count("no exposed parameter 'Volume'"), 2);
  EXPECT_EQ(m.findMatchingGroups("collisions"), (std::vector<std::string>{"collisions"}));
  EXPECT_TRUE(m.findMatchingGroups("Ambience").empty());
}

// The unknown name is looked up twice but must be logged once. An unknown exposed parameter, by
// contrast, is reported by both calls in the test above.
TEST_F(AudioMixerTest, UnknownGroupPlaysThroughMasterAndIsReportedOnce) {
  AudioMixer& m = AudioMixer::main();
  LogCapture log;
  EXPECT_EQ(m.groupGain("Ambience"), m.groupGain("Master"));
  EXPECT_EQ(m.groupGain("Ambience"), m.groupGain(""));
  EXPECT_EQ(log.count("no group 'Ambience'"), 1);
}

// A refused load must change nothing, even when part of the text was valid: in the duplicate case
// the first Sfx is fine by itself, yet it must not remain in the mixer.
TEST(AudioMixerLoad, RefusesBadDescriptionsAndKeepsWhatItHad) {
  struct Case {
    const char* text;
    const char* why;
  };
  const Case cases[] = {
      {R"({"groups": [{"name": "Sfx", "parent": "Ui"}]})", "parent 'Ui' is not declared"},
      {R"({"groups": [{"name": "Sfx"}, {"name": "Sfx"}]})", "declared twice"},
      {R"({"groups": [{"parent": "Master"}]})", "groups[0] needs a \"name\""},
      {R"({"groups": [{"name": "Sfx", "gain": 1}]})", "unknown field 'gain'"},
      {R"({"groups": [{"name": "Sfx", "volume": "loud"}]})", "decibels"},
      {R"({"parameters": {"SfxVolume": "Sfx"}})", "parameter 'SfxVolume'"},
      {R"({"busses": []})", "unknown field 'busses'"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    AudioMixer m = loaded(kMixer);
    std::string error;
    EXPECT_FALSE(m.load(nlohmann::json::parse(c.text), error));
    EXPECT_NE(error.find(c.why), std::string::npos) << error;
    EXPECT_TRUE(m.hasGroup("collisions"));
    EXPECT_FALSE(m.hasGroup("Sfx"));
    EXPECT_NEAR(m.groupGain("collisions"), 0.25f, 1e-4f);
  }
}

// The source volume is clamped to 0..1 and multiplied by group gain and master volume: the nested
// case gives 0.8 * 0.25 * 1 = 0.2, the master case 0.8 * 0.5 * 0.5 = 0.2. Mute forces zero, and so
// does the pause unless the source ignores it.
TEST_F(AudioMixerTest, EffectiveVolumeCombinesSourceGroupAndListener) {
  struct Case {
    const char* name;
    float volume;
    const char* group;
    float master;
    bool mute, paused, ignorePause;
    float heard;
  };
  const Case cases[] = {
      {"plain", 0.8f, "", 1.f, false, false, false, 0.8f},
      {"clamped above 1", 1.5f, "", 1.f, false, false, false, 1.f},
      {"clamped below 0", -0.5f, "", 1.f, false, false, false, 0.f},
      {"group", 1.f, "Effects", 1.f, false, false, false, 0.5f},
      {"nested group", 0.8f, "collisions", 1.f, false, false, false, 0.2f},
      {"master", 0.8f, "Effects", 0.5f, false, false, false, 0.2f},
      {"master off", 0.8f, "", 0.f, false, false, false, 0.f},
      {"muted", 0.8f, "", 1.f, true, false, false, 0.f},
      {"paused", 0.8f, "", 1.f, false, true, false, 0.f},
      {"ignores the pause", 0.8f, "", 1.f, false, true, true, 0.8f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    AudioSource s;
    s.volume = c.volume;
    s.outputGroup = c.group;
    s.mute = c.mute;
    s.ignoreListenerPause = c.ignorePause;
    // Master volume and pause are global, so both are set in every case; otherwise a case would
    // inherit them from the one before.
    AudioMixer::setMasterVolume(c.master);
    AudioMixer::setPaused(c.paused);
    EXPECT_NEAR(s.effectiveVolume(), c.heard, 1e-4f);
    EXPECT_EQ(s.volume, c.volume);  // the source keeps its own setting
  }
  AudioMixer::setMasterVolume(7.f);
  EXPECT_EQ(AudioMixer::masterVolume(), 1.f);
}

TEST_F(AudioMixerTest, SceneFieldsNameTheGamesMixer) {
  struct Case {
    const char* value;
    bool ok;
    AudioMixer* mixer;
  };
  for (Case c : {Case{R"("Main")", true, &AudioMixer::main()}, Case{"null", true, nullptr},
                 Case{R"("Other")", false, nullptr}, Case{"[1]", false, nullptr}}) {
    SCOPED_TRACE(c.value);
    FieldReader reader("scene.json");
    AudioMixer* out = nullptr;
    EXPECT_EQ(FieldCodec<AudioMixer*>::read(out, nlohmann::json::parse(c.value), reader), c.ok) << reader.error();
    if (c.ok) {
      EXPECT_EQ(out, c.mixer);
    } else {
      EXPECT_TRUE(reader.failed());
    }
  }
}

}  // namespace
}  // namespace qz
