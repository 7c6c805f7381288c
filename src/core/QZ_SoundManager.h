#pragma once
// The game's one sound manager. It owns the menu and gameplay music, the level-complete and
// level-fail jingles (each an object whose sound source plays while the object is active) and a
// source for one-shots such as button clicks. The first one made survives every scene load; a
// copy arriving with a later scene destroys itself and leaves the first one playing.
#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_source.h"
#include "platform/engine/world.h"
#include "platform/reflect/reflect.h"

namespace qz {

class QZ_SoundManager : public Component {
 public:
  // Missing until the splash scene makes it; callers skip their step when it is missing.
  static inline Ref<QZ_SoundManager> instance;

  const AudioClip* buttonMainSound = nullptr;
  const AudioClip* AchievementSound = nullptr;
  Ref<AudioSource> soundSource;  // may be absent
  Ref<GameObject> mainMenuSound;
  Ref<GameObject> gamePlaySound;
  Ref<GameObject> LevelCompelete;
  Ref<GameObject> LevelFail;

  void awake() override;
  void start() override;
  void onDestroy() override;

  void onButtonClickSound(const AudioClip* clip);
  // The main button click on the sound manager, when there is one.
  static void playButtonClick();
  void PlayAchievementSound();
  void playMainMenuSound();
  void playGamePlaySound();
  void allSoundsOff();
  void LevelCompeleteSoundON();
  void LevelCompeleteSoundOff();
  void LevelFailSoundON();
  void LevelFailSoundOff();

  // The sound source of a music object; nullptr when the object or its source is missing.
  static AudioSource* sourceOf(const Ref<GameObject>& music);

  static void describe(TypeBuilder<QZ_SoundManager>& t);

 private:
  bool isTheInstance() const { return instance.get() == this; }
};

}  // namespace qz
