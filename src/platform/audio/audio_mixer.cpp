/*
 * Works out how loud a source is: its own volume, times the gain of its group and that group's
 * parents, times a process-wide master volume. Groups sit in a vector with Master at index 0, and
 * parents and parameters refer to them by index, so groups are only appended or replaced as a
 * whole together with the parameters. The game's mixer is read from its file on first use and
 * reloaded in place. A description is first built aside and swapped in once it has passed every
 * check.
 */
#include "platform/audio/audio_mixer.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <fstream>
#include <memory>

#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_source.h"
#include "platform/math/mathf.h"
#include "platform/scene_io/json_file.h"
#include "platform/services/log.h"

namespace qz {
namespace {

// State shared by all worlds in the process, kept apart from the mixer so that reloading the
// groups leaves it alone.
struct Listener {
  float volume = 1.f;
  bool paused = false;
};

Listener& listener() {
  static Listener l;
  return l;
}

struct MainMixer {
  AudioMixer mixer{"Main"};
  bool loaded = false;
};

MainMixer& mainMixer() {
  static MainMixer m;
  return m;
}

// Falls back to Master alone before reading, so a missing or refused file leaves that state and
// not the groups of an earlier load. Assigning into the existing object keeps its address.
void loadMain(AudioMixer& mixer) {
  mixer = AudioMixer("Main");
  const std::string path = AudioClips::root() + "/mixers/Main.json";
  // Checked separately so that a game without a mixer file gets a warning, while a file that
  // exists but is bad gets an error.
  if (!std::ifstream(path)) {
    Log::warning("Audio mixer: no {}; every group but Master is unknown", path);
    return;
  }
  nlohmann::json doc;
  std::string error;
  if (readJsonFile(path, "mixers/Main.json", doc, error)) mixer.load(doc, error);
  if (!error.empty()) Log::error("Audio mixer {}: {}; using Master only", path, error);
}

}  // namespace

// Puts Master at index 0, which load, groupGain and the empty group name count on. Its parent of
// -1 is what ends the walk up the tree.
AudioMixer::AudioMixer(std::string name) : name_(std::move(name)) {
  groups_.push_back({std::string(kMasterGroup), -1, 0.f});
}

float AudioMixer::masterVolume() { return listener().volume; }
void AudioMixer::setMasterVolume(float volume) { listener().volume = Mathf::clamp01(volume); }
bool AudioMixer::paused() { return listener().paused; }
void AudioMixer::setPaused(bool paused) { listener().paused = paused; }

AudioMixer& AudioMixer::main() {
  MainMixer& m = mainMixer();
  if (!m.loaded) {
    // Set before loading, so a missing or bad file is reported once and not read again on each
    // call.
    m.loaded = true;
    loadMain(m.mixer);
  }
  return m.mixer;
}

AudioMixer* AudioMixer::find(std::string_view name, std::string& error) {
  AudioMixer& m = main();
  if (name == m.name()) return &m;
  error = fmt::format("unknown audio mixer '{}' (the game's mixer is '{}')", name, m.name());
  return nullptr;
}

// Only marks the mixer as unread: a reference held from before shows the old groups until the next
// call to main().
void AudioMixer::resetForTests() {
  listener() = {};
  mainMixer().loaded = false;
}

bool AudioMixer::load(const nlohmann::json& doc, std::string& error) {
  if (!doc.is_object()) {
    error = "a mixer file must hold an object";
    return false;
  }
  // Unknown keys are refused here and in each group, so a misspelt setting is reported and not
  // silently ignored.
  for (auto it = doc.begin(); it != doc.end(); ++it)
    if (it.key() != "groups" && it.key() != "parameters") {
      error = fmt::format("unknown field '{}'", it.key());
      return false;
    }
  // Everything goes into this scratch mixer; an early return drops it and leaves the current
  // groups and parameters as they were.
  AudioMixer built(name_);
  if (auto groups = doc.find("groups"); groups != doc.end()) {
    if (!groups->is_array()) {
      error = "'groups' must be an array";
      return false;
    }
    for (size_t i = 0; i < groups->size(); ++i) {
      const auto& g = (*groups)[i];
      const auto name = g.is_object() ? g.find("name") : g.end();
      if (!g.is_object() || name == g.end() || !name->is_string() || name->get<std::string>().empty()) {
        error = fmt::format("groups[{}] needs a \"name\"", i);
        return false;
      }
      for (auto it = g.begin(); it != g.end(); ++it)
        if (it.key() != "name" && it.key() != "parent" && it.key() != "volume") {
          error = fmt::format("groups[{}]: unknown field '{}'", i, it.key());
          return false;
        }
      const std::string groupName = name->get<std::string>();
      std::string parent;
      if (auto p = g.find("parent"); p != g.end()) {
        if (!p->is_string()) {
          error = fmt::format("group '{}': \"parent\" must be a group name", groupName);
          return false;
        }
        parent = p->get<std::string>();
      }
      float db = 0.f;
      if (auto v = g.find("volume"); v != g.end()) {
        if (!v->is_number()) {
          error = fmt::format("group '{}': \"volume\" must be a number of decibels", groupName);
          return false;
        }
        // Out-of-range volumes are clamped, not refused: -100 becomes -80, which is silent, and 35
        // becomes 20.
        db = Mathf::clamp(v->get<float>(), kSilentDb, kMaxDb);
      }
      // Master is always there; the file may only set its volume.
      if (groupName == kMasterGroup && parent.empty()) {
        built.groups_[0].volumeDb = db;
        continue;
      }
      // The parent must already be in the list, so a group's parent index is below its own and the
      // tree cannot hold a cycle.
      if (!built.addGroup(groupName, parent)) {
        error = built.hasGroup(groupName)
                    ? fmt::format("group '{}' is declared twice", groupName)
                    : fmt::format("group '{}': parent '{}' is not declared before it", groupName, parent);
        return false;
      }
      // addGroup has just appended this group at the end with 0 dB.
      built.groups_.back().volumeDb = db;
    }
  }
  if (auto params = doc.find("parameters"); params != doc.end()) {
    if (!params->is_object()) {
      error = "'parameters' must map parameter names to group names";
      return false;
    }
    for (auto it = params->begin(); it != params->end(); ++it) {
      if (!it->is_string() || !built.exposeParameter(it.key(), it->get<std::string>())) {
        error = fmt::format("parameter '{}' must name a declared group, not {}", it.key(), briefJson(*it));
        return false;
      }
    }
  }
  // Moved together, since parameters hold indices into this very group list. Clearing the reported
  // names lets a group that is still unknown be logged once more.
  groups_ = std::move(built.groups_);
  parameters_ = std::move(built.parameters_);
  reportedUnknown_.clear();
  return true;
}

// A case-sensitive prefix test, not a search: "Eff" finds "Effects" but "fects" does not. Empty
// text matches every group, Master first.
std::vector<std::string> AudioMixer::findMatchingGroups(std::string_view text) const {
  std::vector<std::string> out;
  for (const auto& g : groups_)
    if (std::string_view(g.name).starts_with(text)) out.push_back(g.name);
  return out;
}

// The pointer leads into the group list, so adding a group or loading a description can invalidate
// it.
const std::string* AudioMixer::firstMatchingGroup(std::string_view text) const {
  for (const auto& g : groups_)
    if (std::string_view(g.name).starts_with(text)) return &g.name;
  return nullptr;
}

bool AudioMixer::addGroup(std::string name, std::string_view parent) {
  if (name.empty() || hasGroup(name)) return false;
  const int p = indexOf(parent.empty() ? kMasterGroup : parent);
  if (p < 0) return false;
  groups_.push_back({std::move(name), p, 0.f});
  return true;
}

// Exposing a known name again points it at the new group. Several parameters may share one group,
// and then they set the same volume.
bool AudioMixer::exposeParameter(std::string parameter, std::string_view group) {
  const int g = indexOf(group);
  if (g < 0 || parameter.empty()) return false;
  for (auto& p : parameters_)
    if (p.name == parameter) {
      p.group = g;
      return true;
    }
  parameters_.push_back({std::move(parameter), g});
  return true;
}

bool AudioMixer::setFloat(std::string_view parameter, float db) {
  for (const auto& p : parameters_)
    if (p.name == parameter) {
      // NaN would spread through every gain below this group, so it becomes 0 dB, a gain of 1.
      groups_[p.group].volumeDb = std::isnan(db) ? 0.f : Mathf::clamp(db, kSilentDb, kMaxDb);
      return true;
    }
  Log::error("Audio mixer '{}': no exposed parameter '{}'", name_, parameter);
  return false;
}

bool AudioMixer::getFloat(std::string_view parameter, float& db) const {
  for (const auto& p : parameters_)
    if (p.name == parameter) {
      db = groups_[p.group].volumeDb;
      return true;
    }
  Log::error("Audio mixer '{}': no exposed parameter '{}'", name_, parameter);
  return false;
}

float AudioMixer::groupGain(std::string_view group) const {
  int i = group.empty() ? 0 : indexOf(group);
  if (i < 0) {
    if (reportedUnknown_.emplace(group).second)
      Log::error("Audio mixer '{}': no group '{}'; its sources play through Master", name_, group);
    i = 0;
  }
  float gain = 1.f;
  // Multiplies from the group up to and including Master: a group at -20 dB under a parent at -20
  // dB with Master at 0 gives 0.1 * 0.1 * 1 = 0.01.
  for (; i >= 0; i = groups_[i].parent) gain *= dbToLinear(groups_[i].volumeDb);
  return gain;
}

// With volume 0.5, a group gain of 0.1 and master volume 0.5 the result is 0.025. The source's own
// pause is not looked at here, only the global one.
float AudioMixer::effectiveVolume(const AudioSource& source) {
  if (source.mute || (paused() && !source.ignoreListenerPause)) return 0.f;
  return Mathf::clamp01(source.volume) * main().groupGain(source.outputGroup) * masterVolume();
}

// 20 dB gives 10, -20 dB gives 0.1. The floor of -80 dB gives exactly 0, where the formula alone
// would leave 0.0001.
float AudioMixer::dbToLinear(float db) { return db <= kSilentDb ? 0.f : std::pow(10.f, db / 20.f); }

int AudioMixer::indexOf(std::string_view group) const {
  for (size_t i = 0; i < groups_.size(); ++i)
    if (groups_[i].name == group) return static_cast<int>(i);
  return -1;
}

// On failure `out` keeps its earlier value. Reading any name loads the game's mixer if that has
// not happened yet.
bool FieldCodec<AudioMixer*>::read(AudioMixer*& out, const nlohmann::json& value, FieldReader& reader) {
  if (value.is_null()) {
    out = nullptr;
    return true;
  }
  if (!value.is_string()) {
    return reader.expected("a mixer name or null", value);
  }
  std::string error;
  AudioMixer* mixer = AudioMixer::find(value.get<std::string>(), error);
  if (!mixer) {
    reader.fail(error);
    return false;
  }
  out = mixer;
  return true;
}

void FieldCodec<AudioMixer*>::write(AudioMixer* const& value, nlohmann::json& out, FieldWriter&) {
  out = value ? nlohmann::json(value->name()) : nlohmann::json(nullptr);
}

}  // namespace qz
