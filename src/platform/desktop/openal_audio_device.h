#pragma once
// Plays the audio system's voices through OpenAL: one AL source per voice, one AL buffer per
// clip, rendered from the clip's synth description the first time it plays.
#include <map>
#include <memory>

#include "platform/audio/audio_device.h"

namespace qz {

class OpenALAudioDevice final : public AudioDevice {
 public:
  static constexpr int kSampleRate = 44100;

  // The default output device, or nullptr (with one log line) when none opens, as under Xvfb.
  static std::unique_ptr<OpenALAudioDevice> open();
  ~OpenALAudioDevice() override;
  OpenALAudioDevice(const OpenALAudioDevice&) = delete;
  OpenALAudioDevice& operator=(const OpenALAudioDevice&) = delete;

  void startVoice(const VoiceStart& voice) override;
  void stopVoice(VoiceId voice) override;
  void setVoicePaused(VoiceId voice, bool paused) override;
  void setVoiceVolume(VoiceId voice, float volume) override;
  void setVoicePitch(VoiceId voice, float pitch) override;
  void setVoiceLoop(VoiceId voice, bool loop) override;
  void setVoicePosition(VoiceId voice, const Vector3& position, float spatialBlend) override;
  void setListener(const Vector3& position, const Quaternion& rotation) override;
  void update() override;

  size_t voiceCount() const { return sources_.size(); }

 private:
  OpenALAudioDevice(void* device, void* context) : device_(device), context_(context) {}
  unsigned bufferFor(const AudioClip& clip);  // 0 when the clip has no samples
  unsigned sourceOf(VoiceId voice) const;      // 0 for a voice that is not playing here

  void* device_;   // ALCdevice
  void* context_;  // ALCcontext
  std::map<const AudioClip*, unsigned> buffers_;
  std::map<VoiceId, unsigned> sources_;
  bool warnedNoSource_ = false;
};

}  // namespace qz
