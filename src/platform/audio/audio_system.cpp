/*
 * Keeps the device's voices in step with the sources that play through it. startVoice gives a
 * source a slot in sources_ and hands the device a complete description of the voice. From then on
 * beginFrame moves the playback clocks and ends finished voices, and endFrame sends the device the
 * differences from the values in each voice's sent fields. A source's system_ pointer goes with
 * its slot: both are set in startVoice and cleared in untrack. A slot is nulled during a pass and
 * erased by compact() once the pass is over.
 */
#include "platform/audio/audio_system.h"

#include <algorithm>
#include <cmath>

#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_listener.h"
#include "platform/engine/game_object.h"
#include "platform/math/mathf.h"

namespace qz {
namespace {

// Non-owning, in order of construction, which is the order of() tries them in. Being a
// function-local static, the list exists by the time the first system registers itself.
std::vector<AudioSystem*>& liveSystems() {
  static std::vector<AudioSystem*> systems;
  return systems;
}

}  // namespace

AudioSystem::AudioSystem(std::unique_ptr<AudioDevice> device)
    : device_(device ? std::move(device) : std::make_unique<SilentAudioDevice>()) {
  liveSystems().push_back(this);
}

AudioSystem::AudioSystem(World& world, std::unique_ptr<AudioDevice> device) : AudioSystem(std::move(device)) {
  world_ = &world;
  addedTo_ = &world;
  world.addSystem(this);
}

AudioSystem::~AudioSystem() {
  // Sources outliving the system must not call into it.
  for (AudioSource* s : sources_)
    if (s) s->system_ = nullptr;
  // Set only by the constructor that takes a world, so a world merely claimed through of() or
  // beginFrame is not touched here. The world given there must still exist at this point.
  if (addedTo_) addedTo_->removeSystem(this);
  std::erase(liveSystems(), this);
}

AudioSystem* AudioSystem::of(const World& world) {
  // An exact match is sought through the whole list first; in a single pass an unclaimed system
  // early in the list could be bound to a world that already has its own.
  for (AudioSystem* s : liveSystems())
    if (s->world_ == &world) return s;
  // Sources may play while their scene is first built, before the world has run a frame.
  for (AudioSystem* s : liveSystems())
    if (!s->world_) {
      s->world_ = &world;
      return s;
    }
  return nullptr;
}

AudioSystem* AudioSystem::current() {
  World* w = World::current();
  return w ? of(*w) : nullptr;
}

void AudioSystem::setDevice(std::unique_ptr<AudioDevice> device) {
  device_ = device ? std::move(device) : std::make_unique<SilentAudioDevice>();
  // The old device is gone by now, so each voice gets a new id and starts at its current time.
  // These sources are tracked already, so startVoice adds no slot and the loop over sources_ stays
  // valid.
  for (AudioSource* s : sources_) {
    if (!s) continue;
    if (s->playing_) startVoice(*s, s->main_, false);
    for (Voice& v : s->oneShots_) startVoice(*s, v, true);
  }
}

size_t AudioSystem::activeSourceCount() const {
  return static_cast<size_t>(std::count_if(sources_.begin(), sources_.end(), [](auto* s) { return s; }));
}

void AudioSystem::startVoice(AudioSource& source, Voice& voice, bool oneShot) {
  if (source.system_ != this) {
    source.system_ = this;
    sources_.push_back(&source);
  }
  // The first id is 1; 0 is kept for a voice the device does not hold, which stopVoice and
  // syncVoice test for.
  voice.id = ++nextVoice_;
  VoiceStart& start = start_;
  start.id = voice.id;
  start.clip = voice.clip;
  start.source = source.gameObject().name();
  source.transform().pathInto(start.path);
  start.volume = Mathf::clamp01(source.effectiveVolume() * voice.volumeScale);
  start.pitch = source.playbackRate();
  start.offset = voice.time;
  start.loop = !oneShot && source.loop;
  start.oneShot = oneShot;
  start.paused = source.heldStill();
  start.spatialBlend = Mathf::clamp01(source.spatialBlend);
  start.position = source.transform().position();
  // These values are the baseline for syncVoice, which would otherwise compare against stale ones
  // and send needless changes or miss real ones.
  voice.sentVolume = start.volume;
  voice.sentPitch = start.pitch;
  voice.sentLoop = start.loop;
  voice.sentPaused = start.paused;
  voice.sentBlend = start.spatialBlend;
  voice.sentPosition = start.position;
  device_->startVoice(start);
}

void AudioSystem::stopVoice(Voice& voice) {
  if (voice.id != 0) device_->stopVoice(voice.id);
  voice.id = 0;
}

void AudioSystem::syncVoice(const AudioSource& source, Voice& v, bool oneShot) {
  if (v.id == 0) return;
  const bool paused = source.heldStill();
  // Pause before other changes and resume after them, so a held voice never jumps audibly.
  if (paused && !v.sentPaused) device_->setVoicePaused(v.id, v.sentPaused = true);
  const float volume = Mathf::clamp01(source.effectiveVolume() * v.volumeScale);
  if (volume != v.sentVolume) device_->setVoiceVolume(v.id, v.sentVolume = volume);
  const float pitch = source.playbackRate();
  if (pitch != v.sentPitch) device_->setVoicePitch(v.id, v.sentPitch = pitch);
  const bool loop = !oneShot && source.loop;
  if (loop != v.sentLoop) device_->setVoiceLoop(v.id, v.sentLoop = loop);
  const float blend = Mathf::clamp01(source.spatialBlend);
  // Flat voices do not follow their object: nothing to send while the blend stays 0.
  const Vector3 position = blend > 0.f ? source.transform().position() : v.sentPosition;
  // When the blend drops to 0 it is sent once more with the last position, then nothing until it
  // rises again, when the current position goes with it.
  if (blend != v.sentBlend || position != v.sentPosition) {
    v.sentBlend = blend;
    v.sentPosition = position;
    device_->setVoicePosition(v.id, position, blend);
  }
  if (!paused && v.sentPaused) device_->setVoicePaused(v.id, v.sentPaused = false);
}

void AudioSystem::sync(AudioSource& source) {
  if (source.playing_) syncVoice(source, source.main_, false);
  for (Voice& v : source.oneShots_) syncVoice(source, v, true);
}

void AudioSystem::advance(AudioSource& s, float dt) {
  if (s.heldStill()) return;
  const float step = dt * s.playbackRate();
  if (s.playing_) {
    Voice& v = s.main_;
    const float length = v.clip ? v.clip->length : 0.f;
    v.time += step;
    if (v.time >= length) {
      if (s.loop && length > 0.f) {
        // Keeps the overshoot so the loop stays in time: in a 2 s clip, 2.2 s becomes 0.2 s.
        v.time = std::fmod(v.time, length);
      } else {
        // A missing or zero-length clip ends here even when looping. The voice is stopped before
        // the reset, which wipes the id the device knows it by.
        stopVoice(v);
        s.playing_ = false;
        v = Voice{};
      }
    }
  }
  std::erase_if(s.oneShots_, [&](Voice& v) {
    v.time += step;
    if (v.time < (v.clip ? v.clip->length : 0.f)) return false;
    stopVoice(v);
    return true;
  });
  if (!s.hasVoices()) untrack(s);
}

void AudioSystem::untrack(AudioSource& source) {
  if (source.system_ != this) return;
  source.system_ = nullptr;
  for (AudioSource*& s : sources_)
    if (s == &source) s = nullptr;
}

void AudioSystem::compact() { std::erase(sources_, nullptr); }

void AudioSystem::beginFrame(World& world) {
  world_ = &world;
  const float dt = world.unscaledDeltaTime();
  // advance() may untrack the source it is given, which only nulls the slot, so the indexes hold
  // until compact().
  for (size_t i = 0; i < sources_.size(); ++i)
    if (AudioSource* s = sources_[i]) advance(*s, dt);
  compact();
}

void AudioSystem::endFrame(World& world) {
  for (size_t i = 0; i < sources_.size(); ++i)
    if (AudioSource* s = sources_[i]) sync(*s);
  compact();
  if (AudioListener* l = AudioListener::first(world)) {
    const Vector3 p = l->transform().position();
    const Quaternion r = l->transform().rotation();
    // listenerSent_ forces the first pose out even when it equals the default members.
    if (!listenerSent_ || p != listenerPosition_ || !(r == listenerRotation_)) {
      listenerSent_ = true;
      listenerPosition_ = p;
      listenerRotation_ = r;
      device_->setListener(p, r);
    }
  }
  device_->update();
}

}  // namespace qz
