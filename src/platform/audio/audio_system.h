#pragma once
// The audio part of the frame. It advances what sources play (in real time, at the start of each
// frame), and at the end of the frame sends the device every change of the frame: volumes as
// heard (group and master volume applied), pitch, pause, loop, positions and the listener pose.
//
// The host owns the system and adds it to its world (world.addSystem); sources find it through
// their world. A system made without a world serves the first world that asks for it or runs it.
// Tests may hand it the world instead; it then adds itself and leaves when destroyed, so make it
// after the world:
//
//   World world;
//   AudioSystem audio(world);               // silent device
//   ... audio.silentDevice()->events() ...
#include <memory>
#include <vector>

#include "platform/audio/audio_device.h"
#include "platform/audio/audio_source.h"
#include "platform/engine/world.h"

namespace qz {

class AudioSystem final : public WorldSystem {
 public:
  // Plays through `device`, or through a silent device when it is null.
  explicit AudioSystem(std::unique_ptr<AudioDevice> device = nullptr);
  explicit AudioSystem(World& world, std::unique_ptr<AudioDevice> device = nullptr);
  ~AudioSystem() override;
  AudioSystem(const AudioSystem&) = delete;
  AudioSystem& operator=(const AudioSystem&) = delete;

  // The system of `world` (claiming one that serves no world yet) / of the current world;
  // nullptr when there is none.
  static AudioSystem* of(const World& world);
  static AudioSystem* current();

  const World* world() const { return world_; }
  AudioDevice& device() { return *device_; }
  // The device when it is the silent one, else nullptr.
  SilentAudioDevice* silentDevice() { return dynamic_cast<SilentAudioDevice*>(device_.get()); }
  // Swaps the device; what plays carries on on the new one from where it is.
  void setDevice(std::unique_ptr<AudioDevice> device);

  // Sources with something playing (paused ones included).
  size_t activeSourceCount() const;

  void beginFrame(World& world) override;
  void endFrame(World& world) override;

 private:
  friend class AudioSource;
  using Voice = AudioSource::Voice;

  void startVoice(AudioSource& source, Voice& voice, bool oneShot);
  void stopVoice(Voice& voice);
  void syncVoice(const AudioSource& source, Voice& voice, bool oneShot);
  void sync(AudioSource& source);
  void advance(AudioSource& source, float dt);
  void untrack(AudioSource& source);
  void compact();

  const World* world_ = nullptr;  // the world it serves
  World* addedTo_ = nullptr;       // the world it added itself to
  std::unique_ptr<AudioDevice> device_;
  VoiceStart start_;  // filled for each start, keeping its strings' room
  std::vector<AudioSource*> sources_;  // null slots are compacted after each pass
  VoiceId nextVoice_ = 0;
  bool listenerSent_ = false;
  Vector3 listenerPosition_{};
  Quaternion listenerRotation_{};
};

}  // namespace qz
