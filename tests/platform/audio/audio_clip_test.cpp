/*
 * Tests audio clips from their JSON description to the samples they render. The fixture points the
 * clip lookup at a temporary directory, so a test writes a description, finds it by name and then
 * checks the fields, the logged refusal or the sound. The render tests build clips in memory
 * instead and measure pitch and peaks in the samples. Recorded clips are checked with their
 * package missing and, where it is installed, against the streamed file. Clip root and package
 * root are global settings, so they must be in place before the call that depends on them.
 */
#include "platform/audio/audio_clip.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

#include "platform/audio/audio_mixer.h"
#include "platform/audio/recording_stream.h"
#include "platform/services/asset_packages.h"
#include "platform/services/log.h"
#include "support/process_guard.h"

namespace qz {
namespace {

namespace fs = std::filesystem;

int errorLines(const LogCapture& log) {
  int n = 0;
  for (const auto& l : log.lines()) n += l.level == LogLevel::Error;
  return n;
}

// Clips read from a directory of the test's own.
class AudioClipFiles : public ::testing::Test {
 protected:
  // The process id in the name keeps test processes that run at the same time out of each other's
  // files. Tests in one process share the path, which TearDown empties between them.
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("qz_audio_clips_" + std::to_string(::getpid()));
    fs::create_directories(dir_);
    AudioClips::setRoot(dir_.string());
  }
  void TearDown() override { fs::remove_all(dir_); }
  // The temporary stream is destroyed at the end of the statement, which flushes and closes the
  // file, so a find right after it reads the full text. Writing a name again replaces the old
  // contents.
  void write(const std::string& name, const std::string& text) { std::ofstream(dir_ / (name + ".json")) << text; }

  test::ProcessGuard guard;
  fs::path dir_;
};

TEST_F(AudioClipFiles, LoadsByNameOnceAndKeepsTheClip) {
  write("sweep", R"({"length": 1.5, "synth": {"kind": "chirp", "wave": "saw", "frequency": 200,
                     "endFrequency": 800, "volume": 0.5, "attack": 0, "release": 0.2, "notes": [0, 7]}})");
  const AudioClip* clip = AudioClips::find("sweep");
  ASSERT_NE(clip, nullptr);
  EXPECT_EQ(clip->name, "sweep");
  EXPECT_FLOAT_EQ(clip->length, 1.5f);
  EXPECT_EQ(clip->synth.kind, SynthKind::Chirp);
  EXPECT_EQ(clip->synth.wave, Waveform::Saw);
  EXPECT_FLOAT_EQ(clip->synth.endFrequency, 800.f);
  EXPECT_FLOAT_EQ(clip->synth.attack, 0.f);
  EXPECT_EQ(clip->synth.notes, (std::vector<float>{0.f, 7.f}));

  // Cached: a changed file is not read again, and the pointer stays the same.
  write("sweep", R"({"length": 9})");
  EXPECT_EQ(AudioClips::find("sweep"), clip);
  EXPECT_FLOAT_EQ(clip->length, 1.5f);
}

TEST_F(AudioClipFiles, UnknownOrBadClipsAreRefusedWithOneErrorNamingThem) {
  struct Case {
    const char* name;
    const char* file;  // nullptr: no file at all
    const char* why;
  };
  // The broken text is 11 characters long and stops where a value should follow, so the error
  // points at column 12, one past the end. The last name would lead out of the clip directory and
  // is refused as a name, not as a missing file like ghost.
  const Case cases[] = {
      {"ghost", nullptr, "no clip file"},
      {"broken", "{\"length\": ", "broken.json: line 1, column 12: syntax error"},
      {"nolength", R"({"synth": {"kind": "tone"}})", "'length'"},
      {"zero", R"({"length": 0})", "'length'"},
      {"extra", R"({"length": 1, "loop": true})", "unknown field 'loop'"},
      {"kindless", R"({"length": 1, "synth": {"frequency": 100}})", "'synth.kind' is missing"},
      {"badkind", R"({"length": 1, "synth": {"kind": "drum"}})", "'synth.kind'"},
      {"loud", R"({"length": 1, "synth": {"kind": "tone", "volume": 2}})", "'synth.volume'"},
      {"typo", R"({"length": 1, "synth": {"kind": "tone", "frequncy": 100}})", "unknown field 'synth.frequncy'"},
      {"pathless", R"({"length": 1, "recording": {"package": "supertuxkart-data"}})", "'recording.path'"},
      {"filekey", R"({"length": 1, "recording": {"package": "p", "path": "a.ogg", "file": "b"}})",
       "unknown field 'recording.file'"},
      {"../escape", nullptr, "not a clip name"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.file) write(c.name, c.file);
    LogCapture log;
    EXPECT_EQ(AudioClips::find(c.name), nullptr);
    EXPECT_EQ(errorLines(log), 1);
    EXPECT_TRUE(log.contains(std::string("Audio clip '") + c.name + "'"));
    // This can fail with nothing logged at all, so the failure message checks for an empty log
    // before it takes the first line.
    EXPECT_TRUE(log.contains(c.why)) << (log.lines().empty() ? "" : log.lines()[0].text);
  }
}

TEST_F(AudioClipFiles, SceneFieldsNameClipsAndRefuseUnknownOnes) {
  write("horn", R"({"length": 0.5})");
  struct Case {
    const char* value;  // JSON
    bool ok;
    const char* clip;  // expected name, nullptr for none
    const char* why;   // fragment of the refusal
  };
  const Case cases[] = {
      {R"("horn")", true, "horn", ""},
      {"null", true, nullptr, ""},
      {R"("")", true, nullptr, ""},
      {R"("honk")", false, nullptr, "unknown audio clip 'honk'"},
      {"5", false, nullptr, "expected a clip name or null"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    FieldReader reader("scene.json");
    reader.setObject("/Car", -1, -1);
    reader.setField("AudioSource.clip");
    const AudioClip sentinel{"sentinel", 1.f, {}};
    // Starting from a clip that no case expects proves that read assigned something: an untouched
    // pointer would fail both the null cases and the name check.
    const AudioClip* out = &sentinel;
    LogCapture log;
    EXPECT_EQ(FieldCodec<const AudioClip*>::read(out, nlohmann::json::parse(c.value), reader), c.ok);
    // The reader carries the refusal; nothing else is logged.
    EXPECT_EQ(errorLines(log), 0);
    if (c.ok) {
      ASSERT_EQ(out == nullptr, c.clip == nullptr);
      if (c.clip) {
        EXPECT_EQ(out->name, c.clip);
      }
      nlohmann::json written;
      FieldWriter writer;
      FieldCodec<const AudioClip*>::write(out, written, writer);
      EXPECT_EQ(written, c.clip ? nlohmann::json(c.clip) : nlohmann::json(nullptr));
    } else {
      EXPECT_NE(reader.error().find(c.why), std::string::npos) << reader.error();
      EXPECT_NE(reader.error().find("/Car"), std::string::npos) << reader.error();
    }
  }
}

// Rising zero crossings: the pitch that was actually rendered.
int risingCrossings(const std::vector<float>& s) {
  int n = 0;
  // A crossing is a sample below zero followed by one at or above it. A sine that starts at zero
  // does not count its first cycle, so 100 cycles give about 99, within the margin of 2 used
  // below.
  for (size_t i = 1; i < s.size(); ++i) n += s[i - 1] < 0.f && s[i] >= 0.f;
  return n;
}

// Over a one-second clip the crossings equal the average frequency in hertz. The melody plays note
// 0 at 100 Hz for half a second, then note 12, an octave higher, at 200 Hz: 50 + 100 = 150. The
// chirp climbs from 100 to 300 Hz and so averages 200.
TEST(AudioClipRender, SynthesisedPitchFollowsTheDescription) {
  struct Case {
    const char* name;
    ClipSynth synth;
    int cycles;  // expected rising crossings over one second
  };
  auto synth = [](SynthKind kind, Waveform wave, float f, float end, std::vector<float> notes, float noteLength) {
    ClipSynth s;
    s.kind = kind;
    s.wave = wave;
    s.frequency = f;
    s.endFrequency = end;
    s.notes = std::move(notes);
    s.noteLength = noteLength;
    s.volume = 0.8f;
    // Without fades at the ends the peak stays close to the volume, which the lower bound of 0.7
    // relies on.
    s.attack = 0.f;
    s.release = 0.f;
    return s;
  };
  const Case cases[] = {
      {"sine", synth(SynthKind::Tone, Waveform::Sine, 100, 0, {}, 0), 100},
      {"square", synth(SynthKind::Tone, Waveform::Square, 50, 0, {}, 0), 50},
      {"triangle", synth(SynthKind::Tone, Waveform::Triangle, 70, 0, {}, 0), 70},
      {"octave melody", synth(SynthKind::Tone, Waveform::Sine, 100, 0, {0, 12}, 0.5f), 150},
      {"rising chirp", synth(SynthKind::Chirp, Waveform::Sine, 100, 300, {}, 0), 200},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    AudioClip clip{c.name, 1.f, c.synth};
    const std::vector<float> samples = clip.render(8000);
    ASSERT_EQ(samples.size(), 8000u);
    EXPECT_NEAR(risingCrossings(samples), c.cycles, 2);
    float peak = 0.f;
    for (float v : samples) peak = std::max(peak, std::fabs(v));
    EXPECT_LE(peak, 0.8f + 1e-6f);
    EXPECT_GE(peak, 0.7f);
  }
}

// At 1000 samples per second the attack covers the first 250 samples and the release the last 250.
// A straight ramp has reached 50 / 250 = 0.2 at sample 50 and is back down to 0.2 at sample 950;
// the final sample is then near 1 / 250 = 0.004.
TEST(AudioClipRender, EnvelopeRisesAndFallsToSilence) {
  AudioClip clip{"blip", 1.f, {}};
  clip.synth.kind = SynthKind::Noise;
  clip.synth.volume = 1.f;
  clip.synth.attack = 0.25f;
  clip.synth.release = 0.25f;
  const std::vector<float> s = clip.render(1000);
  auto peakIn = [&](size_t from, size_t to) {
    float p = 0.f;
    for (size_t i = from; i < to; ++i) p = std::max(p, std::fabs(s[i]));
    return p;
  };
  EXPECT_LE(peakIn(0, 50), 0.2f);      // first 50 ms: at most a fifth of the way up
  EXPECT_GE(peakIn(400, 600), 0.9f);   // the middle at full volume
  EXPECT_LE(peakIn(950, 1000), 0.2f);  // fading out
  EXPECT_LE(std::fabs(s.back()), 0.01f);
  EXPECT_TRUE(AudioClip{}.render(1000).empty());  // no length, no samples
}

// The clips and the mixer the game ships must load.
TEST(AudioAssets, GameClipsAndMixerLoad) {
  test::ProcessGuard guard;
  LogCapture log;
  for (const char* name :
       {"button_click", "achievement", "menu_music", "gameplay_music", "level_complete", "level_fail"}) {
    SCOPED_TRACE(name);
    const AudioClip* clip = AudioClips::find(name);
    ASSERT_NE(clip, nullptr);
    // A recorded clip renders its synth when its package is missing, so Silence here would leave
    // nothing to hear on such a machine.
    EXPECT_NE(clip->synth.kind, SynthKind::Silence);
  }
  EXPECT_TRUE(AudioMixer::main().hasGroup("collisions"));
  // The streamed message is evaluated only when the check fails, and then there is a first line to
  // show.
  EXPECT_TRUE(log.lines().empty()) << log.lines()[0].text;
}

}  // namespace
}  // namespace qz

namespace qz {
namespace {

// A recorded clip plays its synthesised stand-in while its package is missing (one warning
// naming the package), and the recording itself when the package is there.
TEST_F(AudioClipFiles, RecordingsFallBackToTheirStandInWithoutThePackage) {
  write("crash", R"({"length": 0.367, "recording": {"package": "supertuxkart-data", "path": "sfx/crash.ogg"},
                     "synth": {"kind": "noise", "volume": 0.5, "seed": 3}})");
  const AudioClip* clip = AudioClips::find("crash");
  ASSERT_NE(clip, nullptr);
  EXPECT_EQ(clip->recording.package, "supertuxkart-data");
  EXPECT_EQ(clip->recording.path, "sfx/crash.ogg");

  const fs::path empty = dir_ / "no-packages";
  fs::create_directories(empty);
  AssetPackages::setRootForTests(empty.string());
  {
    LogCapture log;
    EXPECT_EQ(clip->render(8000), clip->synthesise(8000));
    EXPECT_EQ(clip->render(8000), clip->synthesise(8000));
    EXPECT_EQ(log.count("package supertuxkart-data is not installed"), 1);
  }
  // The root must change before installed is asked. With the empty directory still in place the
  // package would count as missing and the recording itself would go untested.
  AssetPackages::setRootForTests("");
  if (!AssetPackages::installed("supertuxkart-data")) GTEST_SKIP() << "supertuxkart-data is not installed";
  const std::vector<float> recorded = clip->render(8000);
  // The recording's own length (0.367 s), not the noise of the stand-in.
  EXPECT_NEAR(double(recorded.size()) / 8000.0, 0.367, 0.01);
  EXPECT_NE(recorded, clip->synthesise(8000));
}

// Music is streamed: read in pieces, the recording is the same as decoded whole, and going back
// to the start (a loop) plays it again from its first sample.
TEST_F(AudioClipFiles, ARecordingReadInPiecesIsTheWholeRecording) {
  if (!AssetPackages::installed("supertuxkart-data")) GTEST_SKIP() << "supertuxkart-data is not installed";
  // The volume must equal the 0.8 passed to open below, because streamed and rendered samples are
  // compared for exact equality.
  write("crash", R"({"length": 0.367, "recording": {"package": "supertuxkart-data", "path": "sfx/crash.ogg", "volume": 0.8}})");
  const AudioClip* clip = AudioClips::find("crash");
  ASSERT_NE(clip, nullptr);
  EXPECT_EQ(RecordingStream::open("/nonexistent/crash.ogg", 1.f), nullptr);
  auto in = RecordingStream::open(AssetPackages::locate("supertuxkart-data", "sfx/crash.ogg"), 0.8f);
  ASSERT_NE(in, nullptr);
  std::vector<float> pieces;
  // A read may deliver fewer samples than requested, so just the first got are kept; zero marks
  // the end.
  for (;;) {
    float chunk[1000];
    const size_t got = in->read(chunk, 1000);
    if (got == 0) break;
    pieces.insert(pieces.end(), chunk, chunk + got);
  }
  EXPECT_EQ(pieces.size(), in->length());
  // Rendering at the stream's own rate lets the two be compared sample for sample.
  EXPECT_EQ(pieces, clip->render(in->sampleRate()));
  ASSERT_TRUE(in->seek(0));
  std::vector<float> again(500);
  ASSERT_EQ(in->read(again.data(), again.size()), again.size());
  EXPECT_TRUE(std::equal(again.begin(), again.end(), pieces.begin()));
}

}  // namespace
}  // namespace qz
