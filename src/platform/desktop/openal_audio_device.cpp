/*
 * Turns voice requests into OpenAL calls: startVoice picks between a buffer shared by the voices
 * of one clip and a stream with buffers of its own, and the setters then act on the source stored
 * under the voice's id. The calls rely on the context that open() makes current. Short clips need
 * no more attention once started, but streams live on update(), which takes back played buffers
 * and refills them through feed() and fill(). stopVoice undoes either kind and is also the way out
 * when a stream fails to start.
 */
#include "platform/desktop/openal_audio_device.h"

#include <AL/al.h>
#include <AL/alc.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <vector>

#include "platform/audio/audio_clip.h"
#include "platform/services/asset_packages.h"
#include "platform/services/log.h"

namespace qz {
namespace {

// Our world is left-handed (z forward), OpenAL's right-handed (-z forward): mirror z.
void toAl(const Vector3& v, ALfloat out[3]) {
  out[0] = v.x;
  out[1] = v.y;
  // A point at (1, 2, 3) becomes (1, 2, -3); directions go through the same flip, so positions and
  // listener orientation agree.
  out[2] = -v.z;
}

// A streamed voice: buffers of kChunk samples (0.19 s at 44.1 kHz), up to kBuffers of them queued
// (1.5 s ahead, room for a slow frame); kFirstBuffers decoded when it starts, the rest one or
// two a frame after.
constexpr size_t kChunk = 8192;
// With nothing played yet, three updates of two buffers each take the queue from two to eight.
constexpr int kBuffers = 8, kFirstBuffers = 2, kNewPerFrame = 2;

// Voices mostly 2D (music, UI) follow the listener; the rest sit in the world.
constexpr float kSpatialThreshold = 0.5f;

// A blend of exactly 0.5 counts as in the world. Below it the source sits at distance zero from
// the listener, inside the reference distance, so it is not faded.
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

// On failure whatever was already opened is undone, context before device, and the caller gets
// nullptr.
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
  // The constructor is private, so std::make_unique could not reach it.
  return std::unique_ptr<OpenALAudioDevice>(new OpenALAudioDevice(device, context));
}

// stopVoice erases its map entry, which ends the loop. Sources go first because OpenAL refuses to
// delete a buffer still attached to one.
OpenALAudioDevice::~OpenALAudioDevice() {
  while (!sources_.empty()) stopVoice(sources_.begin()->first);
  for (const auto& [clip, buffer] : buffers_)
    if (buffer) alDeleteBuffers(1, &buffer);
  // The context must stop being current before it is destroyed, and the device closes last because
  // it cannot close while it still has a context.
  alcMakeContextCurrent(nullptr);
  alcDestroyContext(static_cast<ALCcontext*>(context_));
  alcCloseDevice(static_cast<ALCdevice*>(device_));
}

// Cached by the clip's address, so the samples rendered at first play serve until the device is
// destroyed.
unsigned OpenALAudioDevice::bufferFor(const AudioClip& clip) {
  if (auto it = buffers_.find(&clip); it != buffers_.end()) return it->second;
  const std::vector<float> samples = clip.render(kSampleRate);
  ALuint buffer = 0;
  if (!samples.empty()) {
    std::vector<int16_t> pcm(samples.size());
    // Clamping comes before scaling, since a sample beyond full level would overflow 16 bits: 1.5
    // becomes 32767, 0.5 becomes 16383.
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
  // A 0 is stored too, so an empty or refused clip is not rendered again at the next play.
  buffers_[&clip] = buffer;
  return buffer;
}

unsigned OpenALAudioDevice::sourceOf(VoiceId voice) const {
  auto it = sources_.find(voice);
  return it == sources_.end() ? 0 : it->second;
}

// Just the decision is cached. A clip known to be streamed is opened anew for each voice, which
// gives every voice its own read position.
std::unique_ptr<RecordingStream> OpenALAudioDevice::streamFor(const AudioClip& clip) {
  if (clip.recording.package.empty()) return nullptr;
  if (auto it = streamed_.find(&clip); it != streamed_.end() && !it->second) return nullptr;
  const std::string file = AssetPackages::locate(clip.recording.package, clip.recording.path);
  std::unique_ptr<RecordingStream> in = file.empty() ? nullptr : RecordingStream::open(file, clip.recording.volume);
  // At 44100 Hz a recording needs more than 529200 samples to be streamed. One that cannot be
  // located or opened counts as not streamed and falls to bufferFor.
  const bool longEnough = in && double(in->length()) > kStreamAbove * double(in->sampleRate());
  streamed_[&clip] = longEnough;
  return longEnough ? std::move(in) : nullptr;
}

void OpenALAudioDevice::startVoice(const VoiceStart& voice) {
  // Restarting an id releases its old source first; overwriting the map entry would leak it.
  stopVoice(voice.id);
  std::unique_ptr<RecordingStream> in = streamFor(*voice.clip);
  const ALuint buffer = in ? 0 : bufferFor(*voice.clip);
  if (!in && !buffer) return;  // a silent or empty clip: nothing to hear
  // Clears any older error, so the check below speaks for alGenSources alone.
  alGetError();
  ALuint source = 0;
  alGenSources(1, &source);
  if (alGetError() != AL_NO_ERROR) {
    // Every hardware voice is busy; this one stays unheard rather than cutting another off.
    if (!warnedNoSource_) Log::warning("sound device out of voices; '{}' is not heard", voice.clip->name);
    warnedNoSource_ = true;
    return;
  }
  alSourcef(source, AL_GAIN, std::clamp(voice.volume, 0.f, 1.f));
  alSourcef(source, AL_PITCH, std::clamp(voice.pitch, 0.01f, 4.f));
  // With OpenAL's default rolloff the gain is 5 / distance past 5 units: 0.1 at 50, and no lower
  // than 0.01 from 500 on.
  alSourcef(source, AL_REFERENCE_DISTANCE, 5.f);
  alSourcef(source, AL_MAX_DISTANCE, 500.f);
  place(source, voice.position, voice.spatialBlend);
  // Stored before the stream starts, so that stopVoice can find and delete the source if
  // startStream fails.
  sources_[voice.id] = source;
  if (in) {
    if (!startStream(voice, source, std::move(in))) stopVoice(voice.id);
    return;
  }
  alSourcei(source, AL_BUFFER, ALint(buffer));
  alSourcei(source, AL_LOOPING, voice.loop ? AL_TRUE : AL_FALSE);
  if (voice.offset > 0.f) alSourcef(source, AL_SEC_OFFSET, std::min(voice.offset, voice.clip->length));
  if (voice.paused) {
    // Pausing a source that has not played leaves it in its initial state, from which
    // setVoicePaused can start it.
    alSourcePause(source);  // stays at its offset until resumed
  } else {
    alSourcePlay(source);
  }
}

bool OpenALAudioDevice::startStream(const VoiceStart& voice, unsigned source, std::unique_ptr<RecordingStream> in) {
  const auto start = std::chrono::steady_clock::now();
  Stream& s = streams_[voice.id];
  s.in = std::move(in);
  s.source = source;
  s.loop = voice.loop;
  s.paused = voice.paused;
  s.all.resize(kBuffers);
  alGenBuffers(kBuffers, s.all.data());
  if (alGetError() != AL_NO_ERROR) {
    // No names were generated, so the list is emptied to keep stopVoice from deleting them.
    s.all.clear();
    Log::error("audio clip '{}' could not be handed to the sound device", voice.clip->name);
    return false;
  }
  s.idle.assign(s.all.rbegin(), s.all.rend());
  const size_t length = s.in->length();
  if (voice.offset > 0.f && length > 0)
    s.in->seek(size_t(double(voice.offset) * s.in->sampleRate()) % length);
  for (int i = 0; i < kFirstBuffers; ++i) feed(s);
  if (!voice.paused) alSourcePlay(source);
  Log::debug("audio clip '{}': streamed, {:.2f} s decoded to start in {:.1f} ms", voice.clip->name,
             double((kBuffers - int(s.idle.size())) * kChunk) / s.in->sampleRate(),
             std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
  return true;
}

// Decodes one chunk into the buffer. samples_ and pcm_ are scratch space shared by the streams,
// valid within one call.
bool OpenALAudioDevice::fill(Stream& s, unsigned buffer) {
  if (s.ended) return false;
  samples_.resize(kChunk);
  size_t have = s.in->read(samples_.data(), kChunk);
  // A looping voice tops up a short read from the start, so there is no gap: with 3000 samples
  // left, 5192 more follow from the beginning.
  if (have < kChunk && s.loop && s.in->seek(0)) have += s.in->read(samples_.data() + have, kChunk - have);
  if (have == 0) {
    s.ended = true;
    return false;
  }
  pcm_.resize(have);
  for (size_t i = 0; i < have; ++i) pcm_[i] = int16_t(std::clamp(samples_[i], -1.f, 1.f) * 32767.f);
  // The recording's own rate is passed on, so it need not match kSampleRate.
  alBufferData(buffer, AL_FORMAT_MONO16, pcm_.data(), ALsizei(have * sizeof(int16_t)), s.in->sampleRate());
  return true;
}

// Queues one more decoded buffer, when one is idle.
void OpenALAudioDevice::feed(Stream& s) {
  // The buffer leaves the idle list only once filled and queued; at the end of the recording it
  // stays there.
  if (s.idle.empty() || !fill(s, s.idle.back())) return;
  alSourceQueueBuffers(s.source, 1, &s.idle.back());
  s.idle.pop_back();
}

void OpenALAudioDevice::stopVoice(VoiceId voice) {
  auto it = sources_.find(voice);
  if (it == sources_.end()) return;
  alSourceStop(it->second);
  if (auto st = streams_.find(voice); st != streams_.end()) {
    // Must follow the stop and precede the deletion: a playing source cannot change its buffer,
    // and queued buffers cannot be deleted.
    alSourcei(it->second, AL_BUFFER, 0);  // unqueues every buffer
    if (!st->second.all.empty()) alDeleteBuffers(ALsizei(st->second.all.size()), st->second.all.data());
    streams_.erase(st);
  }
  alDeleteSources(1, &it->second);
  sources_.erase(it);
}

void OpenALAudioDevice::setVoicePaused(VoiceId voice, bool paused) {
  const ALuint s = sourceOf(voice);
  if (!s) return;
  ALint state = 0;
  alGetSourcei(s, AL_SOURCE_STATE, &state);
  if (paused && state == AL_PLAYING) alSourcePause(s);
  // A stopped source has played out and is not started again here; a stream that merely ran dry is
  // restarted by update().
  if (!paused && state != AL_PLAYING && state != AL_STOPPED) alSourcePlay(s);
  if (auto st = streams_.find(voice); st != streams_.end()) st->second.paused = paused;
}

void OpenALAudioDevice::setVoiceVolume(VoiceId voice, float volume) {
  if (const ALuint s = sourceOf(voice)) alSourcef(s, AL_GAIN, std::clamp(volume, 0.f, 1.f));
}

void OpenALAudioDevice::setVoicePitch(VoiceId voice, float pitch) {
  if (const ALuint s = sourceOf(voice)) alSourcef(s, AL_PITCH, std::clamp(pitch, 0.01f, 4.f));
}

// AL_LOOPING stays off for streams, because a looping source reports no processed buffers to
// refill. A change is heard after the chunks already queued.
void OpenALAudioDevice::setVoiceLoop(VoiceId voice, bool loop) {
  // A streamed voice loops by going back to the start of its recording as it decodes.
  if (auto st = streams_.find(voice); st != streams_.end()) st->second.loop = loop;
  else if (const ALuint s = sourceOf(voice)) alSourcei(s, AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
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
  // OpenAL expects the forward vector first, then up.
  const ALfloat orientation[6] = {forward[0], forward[1], forward[2], up[0], up[1], up[2]};
  alListenerfv(AL_ORIENTATION, orientation);
}

void OpenALAudioDevice::update() {
  for (auto& [id, s] : streams_) {
    ALint done = 0;
    alGetSourcei(s.source, AL_BUFFERS_PROCESSED, &done);
    // Kept apart because the loop below counts done down to zero.
    const int played = done;
    for (; done > 0; --done) {
      ALuint b = 0;
      alSourceUnqueueBuffers(s.source, 1, &b);
      s.idle.push_back(b);
    }
    // After a slow frame that finished five buffers, five are refilled instead of two; feed() does
    // nothing once none is idle.
    for (int i = 0; i < std::max(played, kNewPerFrame); ++i) feed(s);
    // A frame longer than the queue (a scene load) starves the source, which then stops.
    ALint state = 0, queued = 0;
    alGetSourcei(s.source, AL_SOURCE_STATE, &state);
    alGetSourcei(s.source, AL_BUFFERS_QUEUED, &queued);
    // Restarting plays the queue from its head, so the played buffers had to be unqueued above or
    // they would be heard again.
    if (state == AL_STOPPED && queued > 0 && !s.paused) alSourcePlay(s.source);
  }
  if (const ALenum error = alGetError(); error != AL_NO_ERROR)
    Log::error("sound device error {:#x} in the last frame", unsigned(error));
}

}  // namespace qz
