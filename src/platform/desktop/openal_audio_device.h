#pragma once
// Plays the audio system's voices through OpenAL: one AL source per voice, one AL buffer per
// clip, rendered from the clip's synth description (or its recording) the first time it plays.
// A recording longer than kStreamAbove seconds (music) is streamed instead: a few buffers of it
// are decoded ahead and refilled each frame, so starting it costs a fraction of a second of decoding.
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "platform/audio/audio_device.h"
#include "platform/audio/recording_stream.h"

namespace qz {

class OpenALAudioDevice final : public AudioDevice {
 public:
  static constexpr int kSampleRate = 44100;
  static constexpr double kStreamAbove = 12.0;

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
  struct Stream {
    std::unique_ptr<RecordingStream> in;
    unsigned source = 0;
    std::vector<unsigned> idle;  // buffers not queued
    std::vector<unsigned> all;
    bool loop = false, paused = false, ended = false;
  };
  // The clip's recording opened for streaming, when it has one long enough to need it.
  std::unique_ptr<RecordingStream> streamFor(const AudioClip& clip);
  bool startStream(const VoiceStart& voice, unsigned source, std::unique_ptr<RecordingStream> in);
  bool fill(Stream& s, unsigned buffer);  // false at the end of a recording that does not loop
  void feed(Stream& s);

  void* device_;   // ALCdevice
  void* context_;  // ALCcontext
  std::map<const AudioClip*, unsigned> buffers_;
  std::map<VoiceId, unsigned> sources_;
  std::map<VoiceId, Stream> streams_;
  std::map<const AudioClip*, bool> streamed_;  // clips known to be streamed (true) or not
  std::vector<int16_t> pcm_;
  std::vector<float> samples_;
  bool warnedNoSource_ = false;
};

}  // namespace qz
