#pragma once
// Sound clips. A clip is data (audio/NAME.json): its length in seconds and a description of how
// to synthesise it, so the game has sound without shipping sample files:
//
//   {"length": 0.12, "synth": {"kind": "tone", "wave": "square", "frequency": 880,
//                              "volume": 0.5, "attack": 0.005, "release": 0.06}}
//
// A clip may name a recording in a Debian data package instead; the synth is then its stand-in,
// heard when the package is missing (audio/README is not needed: asset_packages.h says where):
//
//   {"length": 0.37, "recording": {"package": "supertuxkart-data", "path": "sfx/crash.ogg"},
//    "synth": {...}}
//
// `length` is the game's idea of the clip (when a one-shot ends) and matches the recording, so
// that the game plays the same with and without the package; a looping clip (music) loops the
// recording as it is and its `length` only sizes the stand-in. Recordings (OGG Vorbis) are
// decoded only when a sound device asks for the samples, never headless; a device may stream a
// long one instead (recording_stream.h).
//
// Clips are loaded once by name and live until the process ends, so a `const AudioClip*` held by
// a component or a playing voice stays valid.
#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/reflect/field_codec.h"

namespace qz {

enum class SynthKind { Silence, Tone, Noise, Engine, Chirp };
enum class Waveform { Sine, Square, Triangle, Saw };
std::string_view toString(SynthKind kind);
std::string_view toString(Waveform wave);

// How a clip sounds. Unused settings of a kind are ignored.
struct ClipSynth {
  SynthKind kind = SynthKind::Silence;
  Waveform wave = Waveform::Sine;  // tone and chirp
  float frequency = 440.f;         // Hz; a chirp's start, an engine's firing rate
  float endFrequency = 440.f;      // Hz; a chirp's end
  // A tone may be a melody: semitone steps from `frequency`, each `noteLength` seconds, repeated
  // to the end of the clip. The envelope then shapes every note.
  std::vector<float> notes;
  float noteLength = 0.25f;
  float volume = 1.f;     // peak amplitude, 0..1
  float attack = 0.005f;  // seconds of linear rise
  float release = 0.05f;  // seconds of linear fall at the end
  uint32_t seed = 1;      // noise and engine roughness, so a clip renders the same every time
};

// A recording in an installed data package.
struct ClipRecording {
  std::string package;  // Debian package name ("supertuxkart-data")
  std::string path;     // inside its install folder
  float volume = 1.f;   // gain applied to the decoded samples
};

struct AudioClip {
  std::string name;
  float length = 0.f;  // seconds
  ClipSynth synth;
  ClipRecording recording;  // empty package: synthesised only

  // Mono samples in [-1, 1] (for a backend that plays them): the recording when its package is
  // installed and the file decodes, else the synth's length * sampleRate samples.
  std::vector<float> render(int sampleRate) const;
  // The synth alone.
  std::vector<float> synthesise(int sampleRate) const;
};

class AudioClips {
 public:
  // The clip named `name`, loaded from <root>/NAME.json on first use; nullptr (with one error
  // line naming the clip and the reason) when there is no such clip or its file is bad.
  static const AudioClip* find(std::string_view name);

  // Registers a clip made in code (tests, generated sounds); replaces nothing: a name that is
  // already known keeps its first clip, which is returned.
  static const AudioClip* add(AudioClip clip);

  // Reads a clip description; false with `error` set when it is refused.
  static bool parse(std::string_view name, const nlohmann::json& doc, AudioClip& out, std::string& error);

  // Where clip files (and the mixer, see audio_mixer.h) are read from; the asset folder + "/audio" by
  // default.
  static void setRoot(std::string directory);
  static const std::string& root();

  // Forgets every clip: pointers handed out before become invalid. Tests only.
  static void clearForTests();
};

// Scene files name a clip: "clip": "button_click" (or null for none).
template <>
struct FieldCodec<const AudioClip*> {
  static std::string typeName() { return "AudioClip"; }
  static bool read(const AudioClip*& out, const nlohmann::json& value, FieldReader& reader);
  static void write(const AudioClip* const& value, nlohmann::json& out, FieldWriter& writer);
};

}  // namespace qz
