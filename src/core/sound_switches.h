#pragma once
// The persistent "sound" and "Music" switches and the buttons that flip them. A screen that
// carries the sound and music buttons (the main menu, the level controller) derives from this
// class next to Component and describes the fields and handlers with describeSwitches, so the
// rules live here once:
//
//   class QZ_MainMenu : public Component, public SoundSwitches { ... };
//   QZ_MainMenu() : SoundSwitches(SoundSwitches::Screen::MainMenu) {}
//   ... in its describe: SoundSwitches::describeSwitches(t);
//
// At any time one button of each pair is active: the one that flips the switch (with sound on,
// soundOffBtn shows). Every step that needs the sound manager skips when it is missing; the
// switch is still stored and the buttons still flip.
#include "platform/engine/game_object.h"
#include "platform/engine/ref.h"
#include "platform/reflect/reflect.h"

namespace qz {

class SoundSwitches {
 public:
  enum class Screen {
    MainMenu,  // the gameplay music comes back at full volume
    Level,     // ... and at 0.3 while the game is paused (time scale not 1)
  };
  static constexpr float kPausedMusicVolume = 0.3f;
  static constexpr float kDuckedMusicVolume = 0.2f;

  explicit SoundSwitches(Screen screen) : screen_(screen) {}

  Ref<GameObject> soundOnBtn;
  Ref<GameObject> soundOffBtn;
  Ref<GameObject> MusicOnBtn;
  Ref<GameObject> MusicOffBtn;

  // The button click, on the sound manager's one-shot source.
  void playBtnSound();
  // Re-applies the stored "sound" switch: absent or "on" turns sound on, "off" turns it off.
  void checkSound();
  void soundOn();
  void soundOff();
  void MusicOn();
  void MusicOff();
  // Re-applies the stored "Music" switch to the gameplay music when a screen starts.
  void gamePlaySoundOn();
  // What the main menu does with sound when it starts: the switches, then the menu music.
  void applyOnMainMenuStart();

  // The level controller's extras: duck the gameplay music (music on only) and go back to the
  // menu music.
  void allSoundsOff();
  void PlayMainMenueSound();

  template <typename T>
  static void describeSwitches(TypeBuilder<T>& t) {
    t.field("soundOnBtn", &SoundSwitches::soundOnBtn);
    t.field("soundOffBtn", &SoundSwitches::soundOffBtn);
    t.field("MusicOnBtn", &SoundSwitches::MusicOnBtn);
    t.field("MusicOffBtn", &SoundSwitches::MusicOffBtn);
    t.method("playBtnSound", &SoundSwitches::playBtnSound);
    t.method("checkSound", &SoundSwitches::checkSound);
    t.method("soundOn", &SoundSwitches::soundOn);
    t.method("soundOff", &SoundSwitches::soundOff);
    t.method("MusicOn", &SoundSwitches::MusicOn);
    t.method("MusicOff", &SoundSwitches::MusicOff);
    t.method("gamePlaySoundOn", &SoundSwitches::gamePlaySoundOn);
  }
  template <typename T>
  static void describeLevelExtras(TypeBuilder<T>& t) {
    t.method("allSoundsOff", &SoundSwitches::allSoundsOff);
    t.method("PlayMainMenueSound", &SoundSwitches::PlayMainMenueSound);
  }

 protected:
  ~SoundSwitches() = default;

 private:
  void showPair(const Ref<GameObject>& shown, const Ref<GameObject>& hidden);
  void setMusic(float volume, bool playing);

  Screen screen_;
};

}  // namespace qz
