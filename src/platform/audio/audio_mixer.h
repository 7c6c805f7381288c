#pragma once
// What every source's loudness passes through: the listener's master volume and global pause
// (process-wide, as the game's sound switch and pause menu expect), and the mixer, a tree of
// named groups with volumes in decibels. Sources name their group in `outputGroup`; an empty
// name routes to "Master".
//
// The game's mixer is data (audio/mixers/Main.json under the audio root):
//
//   {"groups": [{"name": "Music"}, {"name": "Effects"}, {"name": "collisions", "parent": "Effects"}],
//    "parameters": {"MusicVolume": "Music"}}
//
// Every group hangs under "Master" unless it names another parent; "parameters" expose a
// group's volume by name for setFloat/getFloat.
#include <nlohmann/json_fwd.hpp>

#include <functional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/reflect/field_codec.h"

namespace qz {

class AudioSource;

struct AudioMixerGroup {
  std::string name;
  int parent = -1;  // index into the mixer's groups; -1 for Master
  float volumeDb = 0.f;
};

class AudioMixer {
 public:
  static constexpr float kSilentDb = -80.f;  // at or below: silent
  static constexpr float kMaxDb = 20.f;
  static constexpr std::string_view kMasterGroup = "Master";

  // A mixer holding only Master.
  explicit AudioMixer(std::string name = "Main");

  // ---- the listener (process-wide) ----
  // 0..1, applied to every source on top of its group.
  static float masterVolume();
  static void setMasterVolume(float volume);
  // While paused, every source that does not ignore the pause stands still and is silent.
  static bool paused();
  static void setPaused(bool paused);

  // ---- the game's mixer ----
  // Loaded from <audio root>/mixers/Main.json on first use; Master only (with a warning) when
  // the file is missing, and with an error when it is bad.
  static AudioMixer& main();
  // The mixer a scene names: the game's mixer when the name is its own; else nullptr and `error`.
  static AudioMixer* find(std::string_view name, std::string& error);
  // Master volume 1, not paused, and the game's mixer read again on next use (it stays the same
  // object, so pointers to it stay valid).
  static void resetForTests();

  // Replaces this mixer's groups and parameters by a description; false (with `error`, and the
  // mixer unchanged) when it is refused.
  bool load(const nlohmann::json& doc, std::string& error);

  const std::string& name() const { return name_; }
  const std::vector<AudioMixerGroup>& groups() const { return groups_; }
  bool hasGroup(std::string_view group) const { return indexOf(group) >= 0; }
  // Names of the groups whose name begins with `text`, in declaration order.
  std::vector<std::string> findMatchingGroups(std::string_view text) const;
  // The first of them, or nullptr.
  const std::string* firstMatchingGroup(std::string_view text) const;
  // Adds a group under `parent` (Master when empty); false when the name is taken or the parent
  // unknown.
  bool addGroup(std::string name, std::string_view parent = {});
  // Makes `group`'s volume settable as `parameter`.
  bool exposeParameter(std::string parameter, std::string_view group);

  // Exposed parameters, in decibels (clamped to [kSilentDb, kMaxDb]); false with an error line
  // for an unknown parameter.
  bool setFloat(std::string_view parameter, float db);
  bool getFloat(std::string_view parameter, float& db) const;

  // The group's linear gain times those of its parents. An unknown group counts as Master (one
  // error line per unknown name).
  float groupGain(std::string_view group) const;

  // volume * group gain * master volume; 0 when muted, or paused without ignoring the pause.
  static float effectiveVolume(const AudioSource& source);

  static float dbToLinear(float db);

 private:
  int indexOf(std::string_view group) const;

  struct Parameter {
    std::string name;
    int group;
  };
  std::string name_;
  std::vector<AudioMixerGroup> groups_;
  std::vector<Parameter> parameters_;
  mutable std::set<std::string, std::less<>> reportedUnknown_;
};

// Scene files name a mixer: "masterMixer": "Main" (or null).
template <>
struct FieldCodec<AudioMixer*> {
  static std::string typeName() { return "AudioMixer"; }
  static bool read(AudioMixer*& out, const nlohmann::json& value, FieldReader& reader);
  static void write(AudioMixer* const& value, nlohmann::json& out, FieldWriter& writer);
};

}  // namespace qz
