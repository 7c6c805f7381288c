#include "platform/desktop/openal_audio_device.h"

#include <AL/al.h>
#include <AL/alc.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "platform/audio/audio_clip.h"
#include "platform/services/log.h"

namespace qz {
namespace {

// Our world is left-handed (z forward), OpenAL's right-handed (-z forward): mirror z.
void toAl(const Vector3& v, ALfloat out[3]) {
  out[0] = v.x;
  out[1] = v.y;
  out[2] = -v.z;
}

// Voices mostly 2D (music, UI) follow the listener; the rest sit in the world.
constexpr float kSpatialThreshold = 0.5f;

void place(ALuint source, const Vector3& position, float spatialBlend) {
  if (spatialBlend >= kSpatialThreshold) {
    ALfloat p[3];
    toAl(position, p);
    alSourcei(source, AL_SOURCE_RELATIVE, AL_FALSE);
    alSourcefv(source, AL_POSITION, p);
  } else {
    alSourcei(source, AL_SOURCE_RELATIVE, AL_TRUE);
    alSource3f(source, AL_POSITION, 0.f, 0.f, 0.f);
  }
}

}  // namespace

std::unique_ptr<OpenALAudioDevice> OpenALAudioDevice::open() {
  ALCdevice* device = alcOpenDevice(nullptr);
  if (!device) {
    Log::warning("no audio output device could be opened; the game plays silently");
    return nullptr;
  }
  ALCcontext* context = alcCreateContext(device, nullptr);
  if (!context || !alcMakeContextCurrent(context)) {
    Log::warning("the audio output device refused a context; the game plays silently");
    if (context) alcDestroyContext(context);
    alcCloseDevice(device);
    return nullptr;
  }
  // Distances in metres: full volume within a few metres, fading out over a city block.
  alDistanceModel(AL_INVERSE_DISTANCE_CLAMPED);
  Log::debug("audio output: {}", alcGetString(device, ALC_DEVICE_SPECIFIER));
  return std::unique_ptr<OpenALAudioDevice>(new OpenALAudioDevice(device, context));
}

OpenALAudioDevice::~OpenALAudioDevice() {
  for (const auto& [id, source] : sources_) {
    alSourceStop(source);
    alDeleteSources(1, &source);
  }
  for (const auto& [clip, buffer] : buffers_)
    if (buffer) alDeleteBuffers(1, &buffer);
  alcMakeContextCurrent(nullptr);
  alcDestroyContext(static_cast<ALCcontext*>(context_));
  alcCloseDevice(static_cast<ALCdevice*>(device_));
}

unsigned OpenALAudioDevice::bufferFor(const AudioClip& clip) {
  if (auto it = buffers_.find(&clip); it != buffers_.end()) return it->second;
  const std::vector<float> samples = clip.render(kSampleRate);
  ALuint buffer = 0;
  if (!samples.empty()) {
    std::vector<int16_t> pcm(samples.size());
    std::transform(samples.begin(), samples.end(), pcm.begin(),
                   [](float s) { return int16_t(std::clamp(s, -1.f, 1.f) * 32767.f); });
    alGenBuffers(1, &buffer);
    alBufferData(buffer, AL_FORMAT_MONO16, pcm.data(), ALsizei(pcm.size() * sizeof(int16_t)), kSampleRate);
    if (alGetError() != AL_NO_ERROR) {
      Log::error("audio clip '{}' could not be handed to the sound device", clip.name);
      alDeleteBuffers(1, &buffer);
      buffer = 0;
    }
  }
  buffers_[&clip] = buffer;
  return buffer;
}

unsigned OpenALAudioDevice::sourceOf(VoiceId voice) const {
  auto it = sources_.find(voice);
  return it == sources_.end() ? 0 : it->second;
}

void OpenALAudioDevice::startVoice(const VoiceStart& voice) {
  stopVoice(voice.id);
  const ALuint buffer = bufferFor(*voice.clip);
  if (!buffer) return;  // a silent or empty clip: nothing to hear
  alGetError();
  ALuint source = 0;
  alGenSources(1, &source);
  if (alGetError() != AL_NO_ERROR) {
    // Every hardware voice is busy; this one stays unheard rather than cutting another off.
    if (!warnedNoSource_) Log::warning("sound device out of voices; '{}' is not heard", voice.clip->name);
    warnedNoSource_ = true;
    return;
  }
  alSourcei(source, AL_BUFFER, ALint(buffer));
  alSourcef(source, AL_GAIN, std::clamp(voice.volume, 0.f, 1.f));
  alSourcef(source, AL_PITCH, std::clamp(voice.pitch, 0.01f, 4.f));
  alSourcei(source, AL_LOOPING, voice.loop ? AL_TRUE : AL_FALSE);
  alSourcef(source, AL_REFERENCE_DISTANCE, 5.f);
  alSourcef(source, AL_MAX_DISTANCE, 500.f);
  place(source, voice.position, voice.spatialBlend);
  if (voice.offset > 0.f) alSourcef(source, AL_SEC_OFFSET, std::min(voice.offset, voice.clip->length));
  sources_[voice.id] = source;
  if (voice.paused) {
    alSourcePause(source);  // stays at its offset until resumed
  } else {
    alSourcePlay(source);
  }
}

void OpenALAudioDevice::stopVoice(VoiceId voice) {
  auto it = sources_.find(voice);
  if (it == sources_.end()) return;
  alSourceStop(it->second);
  alDeleteSources(1, &it->second);
  sources_.erase(it);
}

void OpenALAudioDevice::setVoicePaused(VoiceId voice, bool paused) {
  const ALuint s = sourceOf(voice);
  if (!s) return;
  ALint state = 0;
  alGetSourcei(s, AL_SOURCE_STATE, &state);
  if (paused && state == AL_PLAYING) alSourcePause(s);
  if (!paused && state != AL_PLAYING && state != AL_STOPPED) alSourcePlay(s);
}

void OpenALAudioDevice::setVoiceVolume(VoiceId voice, float volume) {
  if (const ALuint s = sourceOf(voice)) alSourcef(s, AL_GAIN, std::clamp(volume, 0.f, 1.f));
}

void OpenALAudioDevice::setVoicePitch(VoiceId voice, float pitch) {
  if (const ALuint s = sourceOf(voice)) alSourcef(s, AL_PITCH, std::clamp(pitch, 0.01f, 4.f));
}

void OpenALAudioDevice::setVoiceLoop(VoiceId voice, bool loop) {
  if (const ALuint s = sourceOf(voice)) alSourcei(s, AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
}

void OpenALAudioDevice::setVoicePosition(VoiceId voice, const Vector3& position, float spatialBlend) {
  if (const ALuint s = sourceOf(voice)) place(s, position, spatialBlend);
}

void OpenALAudioDevice::setListener(const Vector3& position, const Quaternion& rotation) {
  ALfloat p[3];
  toAl(position, p);
  alListenerfv(AL_POSITION, p);
  ALfloat forward[3], up[3];
  toAl(rotation * Vector3::forward(), forward);
  toAl(rotation * Vector3::up(), up);
  const ALfloat orientation[6] = {forward[0], forward[1], forward[2], up[0], up[1], up[2]};
  alListenerfv(AL_ORIENTATION, orientation);
}

void OpenALAudioDevice::update() {
  if (const ALenum error = alGetError(); error != AL_NO_ERROR)
    Log::error("sound device error {:#x} in the last frame", unsigned(error));
}

}  // namespace qz
