#pragma once
// Where sound goes. The AudioSystem turns what sources do into voices on a device: one voice per
// clip a source plays and per one-shot. A backend (the desktop one) makes them audible; the
// silent device plays nothing and records every call, so tests and scenario scripts can check
// what would have been heard.
#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "platform/math/quaternion.h"
#include "platform/math/vector3.h"

namespace qz {

struct AudioClip;
using VoiceId = uint64_t;  // never 0

struct VoiceStart {
  VoiceId id = 0;
  const AudioClip* clip = nullptr;  // never null
  std::string source;               // the source's object name
  std::string path;                 // its object path, "/Car/Body"
  float volume = 1.f;               // as heard, 0..1 (group and master volume applied)
  float pitch = 1.f;
  float offset = 0.f;  // seconds into the clip to start from
  bool loop = false;
  bool oneShot = false;
  bool paused = false;
  float spatialBlend = 0.f;
  Vector3 position{};
};

class AudioDevice {
 public:
  virtual ~AudioDevice() = default;

  virtual void startVoice(const VoiceStart& voice) = 0;
  // Also sent when a clip has played to its end, so the device can let go of it.
  virtual void stopVoice(VoiceId voice) = 0;
  virtual void setVoicePaused(VoiceId voice, bool paused) = 0;
  virtual void setVoiceVolume(VoiceId voice, float volume) = 0;
  virtual void setVoicePitch(VoiceId voice, float pitch) = 0;
  virtual void setVoiceLoop(VoiceId voice, bool loop) = 0;
  virtual void setVoicePosition(VoiceId voice, const Vector3& position, float spatialBlend) = 0;
  virtual void setListener(const Vector3& position, const Quaternion& rotation) = 0;
  // Once at the end of every frame, after that frame's changes.
  virtual void update() = 0;
};

enum class AudioEventKind { Play, OneShot, Stop, Pause, Resume, Volume, Pitch, Loop, Position, Listener };
std::string_view toString(AudioEventKind kind);

struct AudioEvent {
  AudioEventKind kind;
  VoiceId voice = 0;     // 0 for Listener
  // Names as the device keeps them (each copied once, so recording an event does not allocate).
  std::string_view source;  // object name of the voice's source
  std::string_view clip;    // clip name
  float volume = 0.f;    // the voice's volume after the event
  float pitch = 1.f;
  bool loop = false;
  Vector3 position{};    // Position and Listener events
  int frame = 0;         // device updates before the event
};

class SilentAudioDevice final : public AudioDevice {
 public:
  // Oldest events are dropped beyond this many, so a long headless run stays small.
  static constexpr size_t kMaxEvents = 10000;

  // The record's room is taken once and voices' slots are reused, so neither a steady frame's pitch
  // and volume changes nor the start of a sound allocate (once as many voices have played at once).
  SilentAudioDevice() {
    events_.reserve(kMaxEvents);
  }

  struct Voice {
    VoiceId id = 0;
    std::string source, path, clip;
    float volume = 0.f;
    float pitch = 1.f;
    bool loop = false;
    bool oneShot = false;
    bool paused = false;
    float spatialBlend = 0.f;
    Vector3 position{};
  };

  void startVoice(const VoiceStart& voice) override;
  void stopVoice(VoiceId voice) override;
  void setVoicePaused(VoiceId voice, bool paused) override;
  void setVoiceVolume(VoiceId voice, float volume) override;
  void setVoicePitch(VoiceId voice, float pitch) override;
  void setVoiceLoop(VoiceId voice, bool loop) override;
  void setVoicePosition(VoiceId voice, const Vector3& position, float spatialBlend) override;
  void setListener(const Vector3& position, const Quaternion& rotation) override;
  void update() override { ++frame_; }

  // ---- what was asked of it ----
  const std::vector<AudioEvent>& events() const { return events_; }
  size_t totalEvents() const { return total_; }
  void clearEvents() { events_.clear(); }
  // Recorded events of `kind`, of clip `clip` when it is not empty.
  int count(AudioEventKind kind, std::string_view clip = {}) const;

  // ---- what would be heard now ----
  // Voices started and not stopped, in the order they started.
  std::vector<const Voice*> voices() const;
  const Voice* voice(VoiceId id) const;
  // A voice of `clip` that is not paused.
  bool isPlaying(std::string_view clip) const;
  Vector3 listenerPosition() const { return listenerPosition_; }
  Quaternion listenerRotation() const { return listenerRotation_; }
  int frame() const { return frame_; }

 private:
  struct NameHash {
    using is_transparent = void;
    size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
  };
  std::string_view kept(std::string_view name);

  Voice* find(VoiceId id);
  Voice* slotOf(VoiceId id);
  void record(AudioEventKind kind, const Voice* voice);

  // Slots of voices, free ones with id 0: a stopped voice's strings keep their room for the next
  // (a deque, so that a voice stays where it is while others start).
  std::deque<Voice> voices_;
  std::unordered_set<std::string, NameHash, std::equal_to<>> names_;
  std::vector<AudioEvent> events_;
  size_t total_ = 0;
  int frame_ = 0;
  Vector3 listenerPosition_{};
  Quaternion listenerRotation_{};
};

}  // namespace qz
