/*
 * Tests audio sources against a silent device that records the calls it receives. The fixture adds
 * an audio system to a test world; a test changes a source, advances the world in fixed frames,
 * then compares the source's own state with the device's voices and events. Play and stop show up
 * on the device at once, while a change to volume, pitch, position or the global pause is checked
 * after a frame has run. Sources are created inactive, filled in and then activated, since
 * activation is what starts those with playOnAwake.
 */
#include "platform/audio/audio_source.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <memory>
#include <string>
#include <vector>

#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_listener.h"
#include "platform/audio/audio_mixer.h"
#include "platform/audio/audio_system.h"
#include "platform/engine/game_object.h"
#include "platform/engine/world.h"
#include "platform/reflect/field_codec.h"
#include "platform/services/log.h"
#include "support/test_world.h"

namespace qz {
namespace {

using Kind = AudioEventKind;

class AudioSourceTest : public test::TestWorld {
 protected:
  // A frame lasts a quarter of a second, so the 1 s song takes four frames and the 0.5 s click
  // takes two.
  AudioSourceTest() : TestWorld({.step = 0.25f}) {}

  void SetUp() override {
    std::string error;
    ASSERT_TRUE(AudioMixer::main().load(
        nlohmann::json::parse(R"({"groups": [{"name": "Effects", "volume": -6.0206}]})"), error))
        << error;
    song = clip("song", 1.f);
    click = clip("click", 0.5f);
  }

  // Registers the clip under its name without a file, so a scene field that says "song" finds the
  // same pointer the tests hold.
  static const AudioClip* clip(const char* name, float length) { return AudioClips::add({name, length, {}}); }

  // An inactive object with a source, so fields are set before it first becomes active.
  AudioSource* source(const std::string& name, const AudioClip* c, bool playOnAwake = true) {
    GameObject* o = world.createObject(name);
    o->setActive(false);
    auto* s = o->addComponent<AudioSource>();
    s->clip = c;
    s->playOnAwake = playOnAwake;
    return s;
  }
  SilentAudioDevice& device() { return *audio.silentDevice(); }
  // Finds the first voice whose source is the object's name. It returns nullptr when the device
  // holds none, which is also how a test sees that a finished clip was let go.
  const SilentAudioDevice::Voice* voiceOf(const std::string& object) {
    for (const auto* v : device().voices())
      if (v->source == object) return v;
    return nullptr;
  }
  std::vector<Kind> kinds() {
    std::vector<Kind> out;
    for (const auto& e : device().events()) out.push_back(e.kind);
    return out;
  }

  // The base class is constructed first, so its world already exists when this initialiser adds
  // the system to it.
  AudioSystem& audio = addSystem<AudioSystem>();
  const AudioClip* song = nullptr;
  const AudioClip* click = nullptr;
};

TEST_F(AudioSourceTest, PlayOnAwakePlaysWhileTheObjectIsActive) {
  AudioSource* music = source("Music", song);
  AudioSource* manual = source("Manual", song, /*playOnAwake=*/false);
  music->loop = true;
  EXPECT_FALSE(music->isPlaying());

  music->gameObject().setActive(true);
  manual->gameObject().setActive(true);
  EXPECT_TRUE(music->isPlaying());
  EXPECT_FALSE(manual->isPlaying());
  // One event in total also shows that activating Manual sent nothing to the device.
  ASSERT_EQ(device().events().size(), 1u);
  EXPECT_EQ(device().events()[0].kind, Kind::Play);
  EXPECT_EQ(device().events()[0].source, "Music");
  EXPECT_EQ(device().events()[0].clip, "song");
  EXPECT_TRUE(device().events()[0].loop);

  frames(2);
  EXPECT_FLOAT_EQ(music->time(), 0.5f);
  music->gameObject().setActive(false);
  EXPECT_FALSE(music->isPlaying());
  EXPECT_EQ(device().events().back().kind, Kind::Stop);
  EXPECT_TRUE(device().voices().empty());

  // Back again: from the start.
  music->gameObject().setActive(true);
  EXPECT_TRUE(music->isPlaying());
  EXPECT_EQ(music->time(), 0.f);
  EXPECT_EQ(device().count(Kind::Play), 2);
  // Disabling just the component stops it too.
  music->setEnabled(false);
  EXPECT_FALSE(music->isPlaying());
  EXPECT_EQ(device().count(Kind::Stop), 2);
}

// Time advances by 0.25 * pitch per frame, whatever the world's time scale. Five frames of a
// looping clip make 1.25 s, which wraps to 0.25; at pitch 2 a single frame reaches 0.5 and the
// second ends the clip. A finished clip reports time 0, not its length.
TEST_F(AudioSourceTest, ClipsEndAfterTheirLengthInRealTimeUnlessLooping) {
  struct Case {
    const char* name;
    bool loop;
    float pitch, timeScale;
    int frames;  // of 0.25 s; the clip is 1 s long
    bool playing;
    float time;
  };
  const Case cases[] = {
      {"just before the end", false, 1.f, 1.f, 3, true, 0.75f},
      {"at the end", false, 1.f, 1.f, 4, false, 0.f},
      {"looping wraps", true, 1.f, 1.f, 5, true, 0.25f},
      {"time scale 0 does not hold it", false, 1.f, 0.f, 4, false, 0.f},
      {"slow motion does not slow it", true, 1.f, 0.25f, 2, true, 0.5f},
      {"pitch 2 runs twice as fast", false, 2.f, 1.f, 1, true, 0.5f},
      {"pitch 2 ends in half the time", false, 2.f, 1.f, 2, false, 0.f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    AudioSource* s = source(c.name, song);
    s->loop = c.loop;
    s->pitch = c.pitch;
    world.setTimeScale(c.timeScale);
    s->gameObject().setActive(true);
    frames(c.frames);
    EXPECT_EQ(s->isPlaying(), c.playing);
    EXPECT_FLOAT_EQ(s->time(), c.time);
    // The device lets go of a finished clip.
    EXPECT_EQ(voiceOf(c.name) != nullptr, c.playing);
    EXPECT_EQ(audio.activeSourceCount(), c.playing ? 1u : 0u);
    // The source has to be gone before the next case, which expects an active count of exactly 1
    // or 0. The extra frame lets the destruction take effect.
    destroy(&s->gameObject());
    frames(1);
  }
}

TEST_F(AudioSourceTest, GlobalPauseHoldsAndSilencesAllButSourcesThatIgnoreIt) {
  AudioSource* engine = source("Engine", song);
  AudioSource* intro = source("Intro", song);
  engine->loop = intro->loop = true;
  intro->ignoreListenerPause = true;
  engine->gameObject().setActive(true);
  intro->gameObject().setActive(true);
  frames(1);

  AudioMixer::setPaused(true);
  // Engine stays at the 0.25 s it had reached before the pause, while Intro runs on for two more
  // frames to 0.75.
  frames(2);
  EXPECT_FLOAT_EQ(engine->time(), 0.25f);
  EXPECT_FLOAT_EQ(intro->time(), 0.75f);
  EXPECT_TRUE(engine->isPlaying());  // held, not stopped
  EXPECT_TRUE(voiceOf("Engine")->paused);
  EXPECT_EQ(voiceOf("Engine")->volume, 0.f);
  EXPECT_FALSE(voiceOf("Intro")->paused);
  EXPECT_EQ(voiceOf("Intro")->volume, 1.f);

  // A clip started during the pause starts held.
  AudioSource* late = source("Late", song);
  late->gameObject().setActive(true);
  // Checked without a frame in between: the voice must be paused from the moment it is created, or
  // the start of the clip would be heard during the pause.
  EXPECT_TRUE(voiceOf("Late")->paused);

  AudioMixer::setPaused(false);
  frames(1);
  EXPECT_FLOAT_EQ(engine->time(), 0.5f);
  EXPECT_FALSE(voiceOf("Engine")->paused);
  EXPECT_EQ(voiceOf("Engine")->volume, 1.f);
  EXPECT_FALSE(voiceOf("Late")->paused);
}

TEST_F(AudioSourceTest, MasterVolumeZeroSilencesWithoutForgettingSourceVolumes) {
  AudioSource* s = source("Menu", song);
  s->loop = true;
  s->volume = 0.8f;
  s->outputGroup = "Effects";
  s->gameObject().setActive(true);
  // The source's 0.8 times the half gain of Effects gives 0.4, and the voice has it as soon as it
  // starts.
  EXPECT_NEAR(voiceOf("Menu")->volume, 0.4f, 1e-4f);

  AudioMixer::setMasterVolume(0.f);
  frames(1);
  EXPECT_EQ(voiceOf("Menu")->volume, 0.f);
  EXPECT_EQ(s->volume, 0.8f);
  EXPECT_TRUE(s->isPlaying());

  AudioMixer::setMasterVolume(1.f);
  frames(1);
  EXPECT_NEAR(voiceOf("Menu")->volume, 0.4f, 1e-4f);
  // Only changes are sent.
  EXPECT_EQ(device().count(Kind::Volume), 2);
}

TEST_F(AudioSourceTest, PlayOneShotLeavesTheClipAlone) {
  AudioSource* s = source("Ui", nullptr);
  s->volume = 0.8f;
  s->gameObject().setActive(true);
  EXPECT_FALSE(s->isPlaying());  // nothing to play on awake

  s->playOneShot(click, 0.5f);
  EXPECT_EQ(s->clip, nullptr);
  EXPECT_TRUE(s->isPlaying());
  ASSERT_EQ(device().events().size(), 1u);
  EXPECT_EQ(device().events()[0].kind, Kind::OneShot);
  EXPECT_EQ(device().events()[0].clip, "click");
  EXPECT_NEAR(device().events()[0].volume, 0.4f, 1e-6f);

  // Over a playing clip: both sound, the clip stays, the one-shot ends on its own.
  s->clip = song;
  s->loop = true;
  s->play();
  s->playOneShot(click);
  EXPECT_EQ(s->clip, song);
  // No frame has run yet, so the first click is still sounding next to the song and the second
  // click. Two frames add up to the click's 0.5 s, after which both clicks have stopped and the
  // looping song remains.
  EXPECT_EQ(device().voices().size(), 3u);
  frames(2);
  EXPECT_EQ(device().voices().size(), 1u);
  EXPECT_TRUE(device().isPlaying("song"));
  EXPECT_FALSE(device().isPlaying("click"));
  EXPECT_EQ(device().count(Kind::Stop, "click"), 2);
}

TEST_F(AudioSourceTest, DeviceRecordsEveryCallInOrder) {
  AudioSource* s = source("Horn", song, false);
  s->gameObject().setActive(true);
  s->play();
  s->volume = 0.5f;
  s->pitch = 1.5f;
  // The new volume and pitch are sent in this frame, in that order, and the pitch already applies
  // to it: 0.25 * 1.5 = 0.375. The paused frame further down adds nothing.
  frames(1);
  s->pause();
  EXPECT_FALSE(s->isPlaying());
  frames(1);
  EXPECT_FLOAT_EQ(s->time(), 0.375f);  // 0.25 s at pitch 1.5, then held
  s->unPause();
  s->play();  // restarts: the old voice goes, a new one comes
  s->stop();
  EXPECT_EQ(kinds(), (std::vector<Kind>{Kind::Play, Kind::Volume, Kind::Pitch, Kind::Pause, Kind::Resume, Kind::Stop,
                                        Kind::Play, Kind::Stop}));
  for (const AudioEvent& e : device().events()) {
    EXPECT_EQ(e.source, "Horn");
    EXPECT_EQ(e.clip, "song");
  }
  EXPECT_EQ(device().events()[1].volume, 0.5f);
  EXPECT_EQ(device().events()[2].pitch, 1.5f);
  // Events 5 and 6 are the Stop and Play of the restart. Their voice ids must differ, so that the
  // restart cannot be mistaken for the old voice carrying on.
  EXPECT_NE(device().events()[5].voice, device().events()[6].voice);
  EXPECT_TRUE(device().voices().empty());
}

TEST_F(AudioSourceTest, PlaysThatCannotHappenWarnAndReachNoDevice) {
  AudioSource* off = source("Off", song, false);  // never activated
  AudioSource* empty = source("Empty", nullptr);
  empty->gameObject().setActive(true);
  // Capturing starts after Empty was activated, so the counts cover the four calls below and
  // nothing from the activation.
  LogCapture log;
  off->play();
  off->playOneShot(click);
  empty->play();
  empty->playOneShot(nullptr);
  EXPECT_EQ(log.count("'Off': cannot play"), 2);
  EXPECT_EQ(log.count("'Empty': play without a clip"), 1);
  EXPECT_EQ(log.count("'Empty': one-shot without a clip"), 1);
  EXPECT_FALSE(off->isPlaying());
  EXPECT_FALSE(empty->isPlaying());
  EXPECT_TRUE(device().events().empty());
}

TEST_F(AudioSourceTest, DestroyedSourcesAndSystemsLetGoOfEachOther) {
  AudioSource* a = source("A", song);
  a->loop = true;
  a->gameObject().setActive(true);
  destroy(&a->gameObject());
  frames(1);
  EXPECT_TRUE(device().voices().empty());
  EXPECT_EQ(audio.activeSourceCount(), 0u);

  // A system that goes first: its sources carry on without it.
  World other;
  // Held by a pointer so the system can be destroyed while its world and source live on. After
  // that, stepping the world, stopping and playing must still work, and the source keeps its own
  // playing state with no device behind it.
  auto sys = std::make_unique<AudioSystem>(other);
  GameObject* o = other.createObject("B");
  auto* b = o->addComponent<AudioSource>();
  b->clip = song;
  b->play();
  EXPECT_EQ(AudioSystem::of(other), sys.get());
  sys.reset();
  EXPECT_EQ(AudioSystem::of(other), nullptr);
  other.frame(0.25f);
  b->stop();
  b->play();
  EXPECT_TRUE(b->isPlaying());
  // Hands the current world back to the fixture before its teardown runs.
  world.makeCurrent();
}

TEST_F(AudioSourceTest, PositionalVoicesFollowTheirObjectAndTheListener) {
  GameObject* cam = world.createObject("Camera");
  cam->transform().setPosition({0.f, 2.f, -5.f});
  cam->addComponent<AudioListener>();
  AudioSource* car = source("Car", song);
  AudioSource* music = source("Music", song);
  car->loop = music->loop = true;
  car->spatialBlend = 0.8f;
  car->gameObject().transform().setPosition({3.f, 0.f, 0.f});
  car->gameObject().setActive(true);
  music->gameObject().setActive(true);
  frames(1);
  EXPECT_EQ(device().listenerPosition(), (Vector3{0.f, 2.f, -5.f}));
  EXPECT_EQ(voiceOf("Car")->position, (Vector3{3.f, 0.f, 0.f}));
  EXPECT_FLOAT_EQ(voiceOf("Car")->spatialBlend, 0.8f);

  // Drops the events from starting up, so the final list shows what the moves alone caused. Music
  // moves as well but has no spatial blend set, and the second frame finds Car where it was, which
  // leaves a single Position event.
  device().clearEvents();
  car->gameObject().transform().setPosition({4.f, 0.f, 0.f});
  music->gameObject().transform().setPosition({9.f, 0.f, 0.f});
  frames(2);
  EXPECT_EQ(voiceOf("Car")->position, (Vector3{4.f, 0.f, 0.f}));
  // One update for the move; nothing for a flat voice or a listener that stayed put.
  EXPECT_EQ(kinds(), (std::vector<Kind>{Kind::Position}));
}

TEST_F(AudioSourceTest, ScenesConfigureAndCallSourcesThroughTheirDescription) {
  const TypeInfo* type = TypeRegistry::instance().find("AudioSource");
  ASSERT_NE(type, nullptr);
  AudioSource* s = source("Jingle", nullptr, false);
  s->gameObject().setActive(true);

  FieldReader reader("scene.json");
  reader.setObject("/Jingle");
  ASSERT_NE(type->field("clip"), nullptr);
  EXPECT_TRUE(type->field("clip")->read(*s, nlohmann::json("song"), reader)) << reader.error();
  EXPECT_EQ(s->clip, song);
  EXPECT_FALSE(type->field("clip")->read(*s, nlohmann::json("missing_jingle"), reader));
  EXPECT_NE(reader.error().find("unknown audio clip 'missing_jingle'"), std::string::npos) << reader.error();
  // A refused read must leave the earlier clip in place, not clear it.
  EXPECT_EQ(s->clip, song);
  for (const char* f : {"volume", "pitch", "loop", "playOnAwake", "spatialBlend", "ignoreListenerPause",
                        "outputGroup", "mute"})
    EXPECT_NE(type->field(f), nullptr) << f;

  // Methods are called here by name through the type description, so renaming one there would
  // break scenes that refer to it.
  EXPECT_TRUE(s->callMethod("play"));
  EXPECT_TRUE(s->isPlaying());
  EXPECT_TRUE(s->callMethod("pause"));
  EXPECT_TRUE(s->isPaused());
  EXPECT_TRUE(s->callMethod("unPause"));
  EXPECT_TRUE(s->callMethod("stop"));
  EXPECT_FALSE(s->isPlaying());
}

}  // namespace
}  // namespace qz
