/*
 * Switches music and jingles by activating and deactivating their objects, and plays short effects
 * through one shared source. Waking decides which copy is the instance, and the later callbacks
 * test for that before they touch the music or the shared reference. The menu and gameplay calls
 * each set both music objects, so one track replaces the other whatever was on before.
 */
#include "core/QZ_SoundManager.h"

#include "core/set_active.h"
#include "platform/engine/game_object.h"

namespace qz {

QZ_DESCRIBE(QZ_SoundManager) { QZ_SoundManager::describe(t); }

void QZ_SoundManager::describe(TypeBuilder<QZ_SoundManager>& t) {
  t.field("buttonMainSound", &QZ_SoundManager::buttonMainSound);
  t.field("AchievementSound", &QZ_SoundManager::AchievementSound);
  t.field("soundSource", &QZ_SoundManager::soundSource);
  t.field("mainMenuSound", &QZ_SoundManager::mainMenuSound);
  t.field("gamePlaySound", &QZ_SoundManager::gamePlaySound);
  t.field("LevelCompelete", &QZ_SoundManager::LevelCompelete);
  t.field("LevelFail", &QZ_SoundManager::LevelFail);
  t.method("PlayAchievementSound", &QZ_SoundManager::PlayAchievementSound);
  t.method("playMainMenuSound", &QZ_SoundManager::playMainMenuSound);
  t.method("playGamePlaySound", &QZ_SoundManager::playGamePlaySound);
  t.method("allSoundsOff", &QZ_SoundManager::allSoundsOff);
  t.method("LevelCompeleteSoundON", &QZ_SoundManager::LevelCompeleteSoundON);
  t.method("LevelCompeleteSoundOff", &QZ_SoundManager::LevelCompeleteSoundOff);
  t.method("LevelFailSoundON", &QZ_SoundManager::LevelFailSoundON);
  t.method("LevelFailSoundOff", &QZ_SoundManager::LevelFailSoundOff);
}

void QZ_SoundManager::awake() {
  // An empty instance means this is the first copy. The early return keeps a later copy from
  // claiming instance or being kept across loads.
  if (instance && !isTheInstance()) {
    world().destroy(&gameObject());
    return;
  }
  instance = this;
  world().dontDestroyOnLoad(&gameObject());
}

void QZ_SoundManager::start() {
  // A copy on its way out must not touch the music.
  if (isTheInstance()) playMainMenuSound();
}

void QZ_SoundManager::onDestroy() {
  // A copy is destroyed too, and must not clear the reference to the surviving manager.
  if (isTheInstance()) instance.reset();
}

void QZ_SoundManager::onButtonClickSound(const AudioClip* clip) {
  // The source may be absent, in which case the effect is skipped.
  if (soundSource) soundSource->playOneShot(clip);
}

void QZ_SoundManager::playButtonClick() {
  // Static, so a button needs no reference of its own; the clip comes from the instance, and
  // nothing happens before one exists.
  if (QZ_SoundManager* sm = instance.get()) sm->onButtonClickSound(sm->buttonMainSound);
}

void QZ_SoundManager::PlayAchievementSound() { onButtonClickSound(AchievementSound); }

void QZ_SoundManager::playMainMenuSound() {
  setActive(mainMenuSound, true);
  setActive(gamePlaySound, false);
}

void QZ_SoundManager::playGamePlaySound() {
  setActive(mainMenuSound, false);
  setActive(gamePlaySound, true);
}

void QZ_SoundManager::allSoundsOff() {
  // Covers the two music objects only; the jingles have their own switches and keep their state.
  setActive(gamePlaySound, false);
  setActive(mainMenuSound, false);
}

// Leaves the music and the other jingle as they are, so a caller that wants silence behind it
// turns the music off separately.
void QZ_SoundManager::LevelCompeleteSoundON() { setActive(LevelCompelete, true); }
void QZ_SoundManager::LevelCompeleteSoundOff() { setActive(LevelCompelete, false); }
void QZ_SoundManager::LevelFailSoundON() { setActive(LevelFail, true); }
void QZ_SoundManager::LevelFailSoundOff() { setActive(LevelFail, false); }

AudioSource* QZ_SoundManager::sourceOf(const Ref<GameObject>& music) {
  return music ? music->getComponent<AudioSource>() : nullptr;
}

}  // namespace qz
