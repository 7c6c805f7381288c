/*
 * Carries the stored sound and music switches over to the mixer, the sound manager's two music
 * sources and the button pairs. The sound switch works on the master volume and the music switch
 * on the sources' own volumes, so neither overwrites the other's level. The on and off handlers
 * write the preference, while the methods for a starting screen read it back.
 */
#include "core/sound_switches.h"

#include "core/QZ_SoundManager.h"
#include "core/pref_keys.h"
#include "core/set_active.h"
#include "platform/audio/audio_mixer.h"
#include "platform/engine/world.h"

namespace qz {

namespace {
using keys::kMusicOff;
using keys::kMusicOn;
using keys::kSoundOff;
using keys::kSoundOn;

void setVolume(AudioSource* source, float volume) {
  if (source) source->volume = volume;
}
}  // namespace

void SoundSwitches::showPair(const Ref<GameObject>& shown, const Ref<GameObject>& hidden) {
  setActive(shown, true);
  setActive(hidden, false);
}

void SoundSwitches::playBtnSound() {
  QZ_SoundManager::playButtonClick();
}

// Goes through the same handlers as the buttons, so re-applying the switch also stores it again
// and plays the click. A stored text other than "on" or "off" changes nothing.
void SoundSwitches::checkSound() {
  const std::string sound = readPref(keys::sound);  // absent reads "on"
  if (sound == kSoundOn)
    soundOn();
  else if (sound == kSoundOff)
    soundOff();
}

void SoundSwitches::soundOn() {
  // Raised before the click at the end, which would otherwise start while the master volume is
  // still zero.
  AudioMixer::setMasterVolume(1.f);
  showPair(soundOffBtn, soundOnBtn);
  writePref(keys::sound, kSoundOn);
  playBtnSound();
}

void SoundSwitches::soundOff() {
  AudioMixer::setMasterVolume(0.f);
  showPair(soundOnBtn, soundOffBtn);
  writePref(keys::sound, kSoundOff);
  playBtnSound();
}

void SoundSwitches::setMusic(float volume, bool playing) {
  QZ_SoundManager* sm = QZ_SoundManager::instance.get();
  if (!sm) return;
  for (const Ref<GameObject>* music : {&sm->gamePlaySound, &sm->mainMenuSound}) {
    AudioSource* source = QZ_SoundManager::sourceOf(*music);
    if (!source) continue;
    // Set even on an inactive source, so that it has the right level when its object is activated
    // later.
    source->volume = volume;
    // An inactive object's source cannot play now; it starts when its object is activated.
    if (!playing)
      source->stop();
    else if (source->isActiveAndEnabled())
      source->play();
  }
}

void SoundSwitches::MusicOn() {
  setMusic(1.f, true);
  showPair(MusicOffBtn, MusicOnBtn);
  writePref(keys::Music, kMusicOn);
  playBtnSound();
}

void SoundSwitches::MusicOff() {
  setMusic(0.f, false);
  showPair(MusicOnBtn, MusicOffBtn);
  writePref(keys::Music, kMusicOff);
  playBtnSound();
}

// Unlike MusicOn and MusicOff, this neither writes the preference nor plays a click. An absent key
// takes the same path as a stored 1; a stored 2 mutes the source without stopping it.
void SoundSwitches::gamePlaySoundOn() {
  QZ_SoundManager* sm = QZ_SoundManager::instance.get();
  if (hasPref(keys::Music) && readPref(keys::Music) != kMusicOn) {
    // Any value but 2 leaves everything as it is.
    if (readPref(keys::Music) == kMusicOff && sm) {
      setVolume(QZ_SoundManager::sourceOf(sm->gamePlaySound), 0.f);
      showPair(MusicOnBtn, MusicOffBtn);
    }
    return;
  }
  if (!sm) return;
  sm->playGamePlaySound();
  showPair(MusicOffBtn, MusicOnBtn);
  // Only the level screen looks at the time scale: at scale 0 the level gets 0.3, while the main
  // menu gets 1.
  const bool paused = screen_ == Screen::Level && Time::timeScale() != 1.f;
  setVolume(QZ_SoundManager::sourceOf(sm->gamePlaySound), paused ? kPausedMusicVolume : 1.f);
}

void SoundSwitches::applyOnMainMenuStart() {
  checkSound();
  gamePlaySoundOn();
  if (QZ_SoundManager::instance) QZ_SoundManager::instance->playMainMenuSound();
}

void SoundSwitches::allSoundsOff() {
  QZ_SoundManager* sm = QZ_SoundManager::instance.get();
  // The presence test matters because readPref returns 1 for an absent key: without it, a switch
  // that was never stored would duck the music too.
  if (hasPref(keys::Music) && readPref(keys::Music) == kMusicOn && sm)
    setVolume(QZ_SoundManager::sourceOf(sm->gamePlaySound), kDuckedMusicVolume);
}

void SoundSwitches::PlayMainMenueSound() {
  if (QZ_SoundManager::instance) QZ_SoundManager::instance->playMainMenuSound();
}

}  // namespace qz
