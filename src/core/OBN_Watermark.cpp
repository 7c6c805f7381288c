/*
 * Keeps one music source alive across scenes, with its volumes in step with the stored options.
 * The first copy to start claims instance, finds its source and applies the volumes, then starts
 * playback after a delay. Check serves both the start and the options event, which is subscribed
 * only while the component is enabled.
 */
#include "core/OBN_Watermark.h"

#include "core/options_changed.h"
#include "core/pref_keys.h"
#include "platform/audio/audio_mixer.h"

namespace qz {

QZ_DESCRIBE(OBN_Watermark) { OBN_Watermark::describe(t); }

void OBN_Watermark::describe(TypeBuilder<OBN_Watermark>& t) {
  t.field("masterVolume", &OBN_Watermark::masterVolume);
  t.field("musicVolume", &OBN_Watermark::musicVolume);
  t.field("maxVolume", &OBN_Watermark::maxVolume);
  t.method("Check", &OBN_Watermark::Check);
}

void OBN_Watermark::start() {
  if (instance && instance.get() != this) {
    world().destroy(&gameObject());
    return;
  }
  instance = this;
  world().dontDestroyOnLoad(&transform().root().gameObject());
  source_ = getComponent<AudioSource>();
  if (source_) source_->ignoreListenerPause = true;
  // Must follow the source lookup, or the music volume would be skipped.
  Check();
  startRoutine(StartMusic());
}

void OBN_Watermark::onEnable() {
  subscription_ = optionsChanged.subscribe([this] { Check(); });
}

void OBN_Watermark::onDisable() { optionsChanged.unsubscribe(subscription_); }

void OBN_Watermark::onDestroy() {
  // A destroyed copy must leave the survivor's reference alone.
  if (instance.get() == this) instance.reset();
}

void OBN_Watermark::Check() {
  masterVolume = readPref(keys::MasterVolume);
  musicVolume = readPref(keys::MusicVolume);
  AudioMixer::setMasterVolume(masterVolume);
  // With maxVolume 0.5 and a music setting of 0.4 the source gets 0.2.
  if (source_) source_->volume = maxVolume * musicVolume;
}

Routine OBN_Watermark::StartMusic() {
  co_await WaitSeconds{kIntroDelay};
  if (source_) source_->play();
}

}  // namespace qz
