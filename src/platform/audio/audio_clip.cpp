/*
 * Turns named JSON clip descriptions into AudioClip objects, and those into mono float samples. A
 * lookup by name goes through load, which answers from one shared store or else reads, parses and
 * stores the clip's file; find and the field codec both use it and differ in how they report a
 * failure. Rendering prefers the clip's recording, resampled to the requested rate, and falls back
 * to a synthesised waveform. The store owns the clips, so callers hold plain pointers that last
 * until it is cleared.
 */
#include "platform/audio/audio_clip.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <unordered_map>

#include "platform/audio/recording_stream.h"
#include "platform/math/mathf.h"
#include "platform/scene_io/asset_dir.h"
#include "platform/scene_io/json_file.h"
#include "platform/scene_io/plain_name.h"
#include "platform/services/asset_packages.h"
#include "platform/services/log.h"

namespace qz {

// These names are also the spellings readEnum accepts in clip files, so changing one changes the
// file format.
std::string_view toString(SynthKind kind) {
  switch (kind) {
    case SynthKind::Silence: return "silence";
    case SynthKind::Tone: return "tone";
    case SynthKind::Noise: return "noise";
    case SynthKind::Engine: return "engine";
    case SynthKind::Chirp: return "chirp";
  }
  return "?";
}

std::string_view toString(Waveform wave) {
  switch (wave) {
    case Waveform::Sine: return "sine";
    case Waveform::Square: return "square";
    case Waveform::Triangle: return "triangle";
    case Waveform::Saw: return "saw";
  }
  return "?";
}

namespace {

// readEnum accepts just the values listed here and in kWaves; a new enumerator must be added to
// its list before a clip file can use it.
constexpr SynthKind kKinds[] = {SynthKind::Silence, SynthKind::Tone, SynthKind::Noise, SynthKind::Engine,
                                SynthKind::Chirp};
constexpr Waveform kWaves[] = {Waveform::Sine, Waveform::Square, Waveform::Triangle, Waveform::Saw};

struct ClipStore {
  std::string root = gameAssetDirectory() + "/audio";
  // Held through unique_ptr so that an AudioClip keeps its address when the map rehashes or moves
  // its entries.
  std::unordered_map<std::string, std::unique_ptr<AudioClip>> clips;
};

ClipStore& store() {
  static ClipStore s;
  return s;
}

// Phase in [0, 1) to a sample in [-1, 1].
float waveAt(Waveform wave, double phase) {
  // Folds any phase back to its fraction, so callers can let it grow or multiply it: 2.75 reads
  // the wave at 0.75.
  const float p = static_cast<float>(phase - std::floor(phase));
  switch (wave) {
    case Waveform::Sine: return std::sin(2.f * Mathf::PI * p);
    case Waveform::Square: return p < 0.5f ? 1.f : -1.f;
    case Waveform::Triangle: return 1.f - 4.f * std::fabs(p - 0.5f);
    case Waveform::Saw: return 2.f * p - 1.f;
  }
  return 0.f;
}

// Linear rise over `attack` from the start of a span, linear fall over `release` to its end.
float envelope(float t, float span, float attack, float release) {
  // The lower of the two ramps wins, so they may overlap in a short span. With span 0.5, attack
  // 0.1 and release 0.2, the level is 0.5 both at t = 0.05 and at t = 0.4. A zero attack or
  // release skips its ramp and the division.
  float e = 1.f;
  if (attack > 0.f) e = Mathf::min(e, t / attack);
  if (release > 0.f) e = Mathf::min(e, (span - t) / release);
  return Mathf::clamp01(e);
}

class NoiseSource {
 public:
  // Xorshift never leaves a zero state, so seed 0 is replaced by 1. Equal seeds give equal noise,
  // which keeps a clip's rendering repeatable.
  explicit NoiseSource(uint32_t seed) : state_(seed ? seed : 1u) {}
  float next() {  // xorshift32, uniform in [-1, 1]
    state_ ^= state_ << 13;
    state_ ^= state_ >> 17;
    state_ ^= state_ << 5;
    return static_cast<float>(state_) / 2147483647.5f - 1.f;
  }

 private:
  uint32_t state_;
};

// ---- parsing ----

bool readNumber(const nlohmann::json& obj, const char* key, float& out, float min, float max, std::string& error,
                const char* where) {
  auto it = obj.find(key);
  // An absent field is no error: `out` keeps the default it came with.
  if (it == obj.end()) return true;
  if (!it->is_number()) {
    error = fmt::format("'{}{}' must be a number", where, key);
    return false;
  }
  const double v = it->get<double>();
  // Written as a negated range test so that NaN, which fails every comparison, is refused too.
  if (!(v >= min && v <= max)) {
    error = fmt::format("'{}{}' is {} but must be within [{}, {}]", where, key, v, min, max);
    return false;
  }
  out = static_cast<float>(v);
  return true;
}

// Refuses fields outside `known`, so a misspelt name is reported instead of quietly leaving a
// default in place.
bool checkKeys(const nlohmann::json& obj, std::initializer_list<std::string_view> known, std::string& error,
               const char* where) {
  for (auto it = obj.begin(); it != obj.end(); ++it) {
    bool ok = false;
    for (std::string_view k : known) ok = ok || it.key() == k;
    if (!ok) {
      error = fmt::format("unknown field '{}{}'", where, it.key());
      return false;
    }
  }
  return true;
}

// An absent key keeps the default. A value that is no string, or a string that matches no name,
// ends in the same error, which lists the accepted names.
template <typename E, size_t N>
bool readEnum(const nlohmann::json& obj, const char* key, const E (&values)[N], E& out, std::string& error) {
  auto it = obj.find(key);
  if (it == obj.end()) return true;
  if (it->is_string()) {
    for (E v : values)
      if (toString(v) == it->get<std::string>()) {
        out = v;
        return true;
      }
  }
  std::string names;
  for (E v : values) names += fmt::format("{}{}", names.empty() ? "" : ", ", toString(v));
  error = fmt::format("'synth.{}' is {} but must be one of: {}", key, briefJson(*it), names);
  return false;
}

// May leave `out` half filled when it fails; AudioClips::parse hands it a local clip, so its own
// caller doesn't see that.
bool parseSynth(const nlohmann::json& s, ClipSynth& out, std::string& error) {
  if (!s.is_object()) {
    error = "'synth' must be an object";
    return false;
  }
  if (!checkKeys(s, {"kind", "wave", "frequency", "endFrequency", "notes", "noteLength", "volume", "attack",
                     "release", "seed"},
                 error, "synth."))
    return false;
  if (!s.contains("kind")) {
    error = "'synth.kind' is missing";
    return false;
  }
  const char* w = "synth.";
  // The chain stops at the first failure, so `error` describes that field and is not overwritten
  // by a later one.
  if (!readEnum(s, "kind", kKinds, out.kind, error) || !readEnum(s, "wave", kWaves, out.wave, error) ||
      !readNumber(s, "frequency", out.frequency, 1.f, 24000.f, error, w) ||
      !readNumber(s, "endFrequency", out.endFrequency, 1.f, 24000.f, error, w) ||
      !readNumber(s, "noteLength", out.noteLength, 0.001f, 60.f, error, w) ||
      !readNumber(s, "volume", out.volume, 0.f, 1.f, error, w) ||
      !readNumber(s, "attack", out.attack, 0.f, 60.f, error, w) ||
      !readNumber(s, "release", out.release, 0.f, 60.f, error, w))
    return false;
  if (auto it = s.find("notes"); it != s.end()) {
    if (!it->is_array()) {
      error = "'synth.notes' must be an array of semitone steps";
      return false;
    }
    // A given list replaces the default steps rather than extending them. An empty array is
    // accepted and leaves a tone at its plain frequency.
    out.notes.clear();
    for (const auto& n : *it) {
      // The type test must come first, because get<double> throws on a value that is not a number.
      if (!n.is_number() || std::fabs(n.get<double>()) > 96.0) {
        error = fmt::format("'synth.notes' holds {}, not a semitone step within [-96, 96]", briefJson(n));
        return false;
      }
      out.notes.push_back(n.get<float>());
    }
  }
  if (auto it = s.find("seed"); it != s.end()) {
    if (!it->is_number_unsigned()) {
      error = "'synth.seed' must be a non-negative integer";
      return false;
    }
    out.seed = it->get<uint32_t>();
  }
  return true;
}

// Package and path are both required once a recording is given; volume is optional and may
// amplify, up to 4.
bool parseRecording(const nlohmann::json& r, ClipRecording& out, std::string& error) {
  if (!r.is_object()) {
    error = "'recording' must be an object";
    return false;
  }
  if (!checkKeys(r, {"package", "path", "volume"}, error, "recording.")) return false;
  auto text = [&](const char* key, std::string& to) {
    auto it = r.find(key);
    if (it == r.end() || !it->is_string() || it->get<std::string>().empty()) {
      error = fmt::format("'recording.{}' must be a non-empty text", key);
      return false;
    }
    to = it->get<std::string>();
    return true;
  };
  return text("package", out.package) && text("path", out.path) &&
         readNumber(r, "volume", out.volume, 0.f, 4.f, error, "recording.");
}

// The whole file as mono samples at `sampleRate` (linear resampling); empty when it cannot be read.
std::vector<float> decodeRecording(const std::string& file, float gain, int sampleRate) {
  std::vector<float> out;
  const std::unique_ptr<RecordingStream> in = RecordingStream::open(file, gain);
  if (!in) return out;
  std::vector<float> mono(in->length());
  size_t have = 0;
  // A read may deliver less than was asked for, so it repeats until the buffer is full or a read
  // returns nothing. The resize below then drops the unread tail, which would otherwise play as
  // silence.
  while (have < mono.size()) {
    const size_t got = in->read(mono.data() + have, mono.size() - have);
    if (got == 0) break;
    have += got;
  }
  mono.resize(have);
  if (mono.empty()) return out;
  // Source samples per output sample. From 22050 to 44100 Hz the step is 0.5: 1000 samples become
  // 2000, and output 1 lies halfway between source samples 0 and 1.
  const double step = double(in->sampleRate()) / double(sampleRate);
  const size_t count = size_t(double(mono.size()) / step);
  out.resize(count);
  for (size_t i = 0; i < count; ++i) {
    const double at = double(i) * step;
    const size_t a = size_t(at);
    // The last outputs can fall beyond the final source sample, as position 999.5 of 1000 does;
    // the clamp repeats that sample instead of reading past the end.
    const size_t b = std::min(a + 1, mono.size() - 1);
    const float f = float(at - double(a));
    out[i] = mono[a] + (mono[b] - mono[a]) * f;
  }
  return out;
}

// The store is asked before the name is checked or the disk touched, so a clip registered with add
// is found without a file. Failures are not remembered: the next call for the same name tries the
// file again.
const AudioClip* load(std::string_view name, std::string& error) {
  ClipStore& st = store();
  if (auto it = st.clips.find(std::string(name)); it != st.clips.end()) return it->second.get();
  // The name becomes part of a file path below, so this check has to precede it.
  if (!isPlainName(name)) {
    error = fmt::format("'{}' is not a clip name", name);
    return nullptr;
  }
  const std::string path = fmt::format("{}/{}.json", st.root, name);
  if (!std::ifstream(path)) {
    error = fmt::format("no clip file {}", path);
    return nullptr;
  }
  nlohmann::json doc;
  if (!readJsonFile(path, path, doc, error)) return nullptr;
  auto clip = std::make_unique<AudioClip>();
  std::string why;
  if (!AudioClips::parse(name, doc, *clip, why)) {
    error = fmt::format("{}: {}", path, why);
    return nullptr;
  }
  // Taking the key from the clip while moving its pointer works because the move leaves the
  // AudioClip itself where it is.
  return st.clips.emplace(clip->name, std::move(clip)).first->second.get();
}

}  // namespace

// A recording that cannot be located falls through to the synthesised sound without a message
// here; one that is located but yields no samples also logs a warning. The recording's own
// duration decides the sample count, not `length`.
std::vector<float> AudioClip::render(int sampleRate) const {
  if (!recording.package.empty() && sampleRate > 0) {
    const std::string file = AssetPackages::locate(recording.package, recording.path);
    if (!file.empty()) {
      const auto start = std::chrono::steady_clock::now();
      std::vector<float> samples = decodeRecording(file, recording.volume, sampleRate);
      Log::debug("audio clip '{}': {:.1f} s decoded from {} in {:.0f} ms", name,
                 double(samples.size()) / double(sampleRate), file,
                 std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
      if (!samples.empty()) return samples;
      Log::warning("audio clip '{}': {} cannot be decoded; its synthesised stand-in plays", name, file);
    }
  }
  return synthesise(sampleRate);
}

std::vector<float> AudioClip::synthesise(int sampleRate) const {
  if (sampleRate <= 0 || !(length > 0.f)) return {};
  const size_t count = static_cast<size_t>(std::lround(static_cast<double>(length) * sampleRate));
  std::vector<float> out(count, 0.f);
  const ClipSynth& s = synth;
  if (s.kind == SynthKind::Silence) return out;

  NoiseSource noise(s.seed);
  const double dt = 1.0 / sampleRate;
  // Phase counts cycles and is accumulated rather than computed as frequency x time, so the wave
  // stays continuous when a note or chirp changes the frequency.
  double phase = 0.0;
  for (size_t i = 0; i < count; ++i) {
    const float t = static_cast<float>(i * dt);
    float freq = s.frequency;
    float envT = t, envSpan = length;
    if (s.kind == SynthKind::Tone && !s.notes.empty()) {
      // Steps play in turn and repeat, each with its own envelope. With noteLength 0.25, length
      // 0.7 and notes 0, 4, 7, t = 0.6 is in note 2: the frequency rises 7 semitones, envT is 0.1,
      // and the span is cut to the remaining 0.2 so the release still finishes.
      const size_t note = static_cast<size_t>(t / s.noteLength);
      freq *= std::exp2(s.notes[note % s.notes.size()] / 12.f);
      envT = t - static_cast<float>(note) * s.noteLength;
      envSpan = Mathf::min(s.noteLength, length - static_cast<float>(note) * s.noteLength);
    } else if (s.kind == SynthKind::Chirp) {
      // A straight sweep: from 200 to 800 Hz over 2 s, the frequency at 1 s is 500.
      freq = s.frequency + (s.endFrequency - s.frequency) * (t / length);
    }

    float v = 0.f;
    switch (s.kind) {
      case SynthKind::Silence: break;
      case SynthKind::Tone:
      case SynthKind::Chirp: v = waveAt(s.wave, phase); break;
      case SynthKind::Noise: v = noise.next(); break;
      case SynthKind::Engine:
        // A rough firing pulse: a saw at the firing rate, its octave, and a little grit.
        v = 0.6f * waveAt(Waveform::Saw, phase) + 0.3f * waveAt(Waveform::Sine, 2.0 * phase) + 0.1f * noise.next();
        break;
    }
    phase += freq * dt;
    out[i] = Mathf::clamp(v * s.volume * envelope(envT, envSpan, s.attack, s.release), -1.f, 1.f);
  }
  return out;
}

// Builds into a local clip and moves it out at the end, so `out` is untouched on failure. It
// neither logs nor stores anything; that is left to the caller.
bool AudioClips::parse(std::string_view name, const nlohmann::json& doc, AudioClip& out, std::string& error) {
  if (!doc.is_object()) {
    error = "a clip file must hold an object";
    return false;
  }
  if (!checkKeys(doc, {"length", "synth", "recording"}, error, "")) return false;
  AudioClip clip;
  clip.name = std::string(name);
  auto len = doc.find("length");
  if (len == doc.end() || !len->is_number() || !(len->get<double>() > 0.0) || len->get<double>() > 3600.0) {
    error = "'length' must be a number of seconds above 0 (at most 3600)";
    return false;
  }
  clip.length = len->get<float>();
  // Without a "synth" object the clip keeps the default ClipSynth, even when it has a recording.
  if (auto s = doc.find("synth"); s != doc.end() && !parseSynth(*s, clip.synth, error)) return false;
  if (auto r = doc.find("recording"); r != doc.end() && !parseRecording(*r, clip.recording, error)) return false;
  out = std::move(clip);
  return true;
}

// Returns nullptr after logging the reason, and logs again on each further failed lookup.
const AudioClip* AudioClips::find(std::string_view name) {
  std::string error;
  const AudioClip* clip = load(name, error);
  if (!clip) Log::error("Audio clip '{}' not found: {}", name, error);
  return clip;
}

// The first clip under a name wins: a later one is discarded and the stored clip returned, so
// pointers already handed out stay valid.
const AudioClip* AudioClips::add(AudioClip clip) {
  auto& clips = store().clips;
  if (auto it = clips.find(clip.name); it != clips.end()) return it->second.get();
  auto owned = std::make_unique<AudioClip>(std::move(clip));
  return clips.emplace(owned->name, std::move(owned)).first->second.get();
}

// Affects files loaded from now on; clips already in the store keep answering to their names.
void AudioClips::setRoot(std::string directory) { store().root = std::move(directory); }
const std::string& AudioClips::root() { return store().root; }
// Destroys the clips, so no pointer obtained earlier may be used afterwards.
void AudioClips::clearForTests() { store().clips.clear(); }

// Null and an empty string both mean no clip. Calls load rather than find so that an unknown name
// is reported through the reader, and `out` then keeps its value.
bool FieldCodec<const AudioClip*>::read(const AudioClip*& out, const nlohmann::json& value, FieldReader& reader) {
  if (value.is_null() || (value.is_string() && value.get<std::string>().empty())) {
    out = nullptr;
    return true;
  }
  if (!value.is_string()) {
    return reader.expected("a clip name or null", value);
  }
  std::string error;
  const AudioClip* clip = load(value.get<std::string>(), error);
  if (!clip) {
    reader.fail(fmt::format("unknown audio clip '{}' ({})", value.get<std::string>(), error));
    return false;
  }
  out = clip;
  return true;
}

// Writes the name alone, or null for no clip, both of which read accepts back.
void FieldCodec<const AudioClip*>::write(const AudioClip* const& value, nlohmann::json& out, FieldWriter&) {
  out = value ? nlohmann::json(value->name) : nlohmann::json(nullptr);
}

}  // namespace qz
