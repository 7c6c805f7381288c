/*
 * Keeps a source's playing state, one main voice for its clip plus a list of one-shots, and passes
 * changes on to the audio system. The state is updated even when no system is found, so the calls
 * work without one. Starting the clip replaces the main voice, while one-shots pile up beside it.
 * A pause holds both kinds, and stopping or disabling drops both.
 */
#include "platform/audio/audio_source.h"

#include <algorithm>

#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_mixer.h"
#include "platform/audio/audio_system.h"
#include "platform/engine/game_object.h"
#include "platform/math/mathf.h"
#include "platform/reflect/reflect.h"
#include "platform/services/log.h"

namespace qz {

// Reflection knows the members by these strings, and scene files use them as keys, so renaming one
// affects existing scenes.
QZ_DESCRIBE(AudioSource) {
  t.field("clip", &AudioSource::clip);
  t.field("volume", &AudioSource::volume);
  t.field("pitch", &AudioSource::pitch);
  t.field("loop", &AudioSource::loop);
  t.field("playOnAwake", &AudioSource::playOnAwake);
  t.field("spatialBlend", &AudioSource::spatialBlend);
  t.field("ignoreListenerPause", &AudioSource::ignoreListenerPause);
  t.field("outputGroup", &AudioSource::outputGroup);
  t.field("mute", &AudioSource::mute);
  t.method("play", &AudioSource::play);
  t.method("stop", &AudioSource::stop);
  t.method("pause", &AudioSource::pause);
  t.method("unPause", &AudioSource::unPause);
}

AudioSource::~AudioSource() {
  if (system_) {
    // Destroyed without being disabled first (the world going away): let go of the device.
    stopVoices();
  }
}

void AudioSource::onEnable() {
  // Sources used only for one-shots usually have no clip: nothing to start then.
  if (playOnAwake && clip) startClip();
}

// Nothing is kept for later: enabling again starts the clip afresh, and only if playOnAwake is
// set.
void AudioSource::onDisable() { stop(); }

void AudioSource::play() {
  if (!isActiveAndEnabled()) {
    Log::warning("AudioSource on '{}': cannot play while inactive or disabled", gameObject().name());
    return;
  }
  if (!clip) {
    Log::warning("AudioSource on '{}': play without a clip", gameObject().name());
    return;
  }
  startClip();
}

void AudioSource::startClip() {
  AudioSystem* sys = system();
  // The old voice must be stopped before main_ is overwritten, as main_ is what the system is
  // given to identify it.
  if (playing_ && system_) system_->stopVoice(main_);
  main_ = Voice{};
  main_.clip = clip;
  playing_ = true;
  if (paused_) {
    // Playing again also releases a pause (and resumes the one-shots held with it).
    paused_ = false;
    if (system_) system_->sync(*this);
  }
  if (sys) sys->startVoice(*this, main_, false);
}

// Also clears the pause, so a one-shot played after a stop is not held by it.
void AudioSource::stop() {
  stopVoices();
  paused_ = false;
}

void AudioSource::stopVoices() {
  if (AudioSystem* sys = system_) {
    // The voices are handed back while their records still exist; the list is cleared only
    // afterwards.
    if (playing_) sys->stopVoice(main_);
    for (Voice& v : oneShots_) sys->stopVoice(v);
    sys->untrack(*this);
  }
  playing_ = false;
  main_ = Voice{};
  oneShots_.clear();
}

void AudioSource::pause() {
  if (paused_) return;
  paused_ = true;
  if (system_) system_->sync(*this);
}

void AudioSource::unPause() {
  if (!paused_) return;
  paused_ = false;
  if (system_) system_->sync(*this);
}

// Each call adds a voice, so the same clip can overlap itself. Unlike play(), it does not release
// a pause. A negative scale becomes 0; there is no upper limit.
void AudioSource::playOneShot(const AudioClip* oneShot, float volumeScale) {
  if (!isActiveAndEnabled()) {
    Log::warning("AudioSource on '{}': cannot play a one-shot while inactive or disabled", gameObject().name());
    return;
  }
  if (!oneShot) {
    Log::warning("AudioSource on '{}': one-shot without a clip", gameObject().name());
    return;
  }
  Voice& v = oneShots_.emplace_back();
  v.clip = oneShot;
  v.volumeScale = Mathf::max(volumeScale, 0.f);
  if (AudioSystem* sys = system()) sys->startVoice(*this, v, true);
}

// Looks at the source's own pause only, so it can be true while the global pause holds the sound.
bool AudioSource::isPlaying() const { return !paused_ && hasVoices(); }

float AudioSource::effectiveVolume() const { return AudioMixer::effectiveVolume(*this); }

// The global pause can be ignored, the source's own cannot.
bool AudioSource::heldStill() const {
  return paused_ || (AudioMixer::paused() && !ignoreListenerPause);
}

// A negative pitch gives 0, so a clip never runs backwards; 5 gives 3.
float AudioSource::playbackRate() const { return Mathf::clamp(pitch, 0.f, 3.f); }

AudioSystem* AudioSource::system() { return system_ ? system_ : AudioSystem::of(world()); }

}  // namespace qz
