/*
 * Runs the sound and music switches against a real sound manager and follows a stored setting to
 * the master volume, the music sources and the buttons on show. A test builds the manager, then a
 * screen, and either runs a frame so that the menu applies the stored settings by itself or calls
 * the switch methods directly. The preferences, the mixer's master volume and
 * QZ_SoundManager::instance are shared by all of these objects, so tests set a telltale value such
 * as 0.3 first to see whether a call changed it.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "core/QZ_SoundManager.h"
#include "core/SoundSwitchPanel.h"
#include "core/pref_keys.h"
#include "core/sound_switches.h"
#include "core_fixture.h"
#include "platform/audio/audio_mixer.h"
#include "platform/audio/audio_system.h"

namespace qz {
namespace {

// The level controller's flavour of the switches.
class LevelScreen : public Component, public SoundSwitches {
 public:
  // Selects the level's rules: with time stopped, its gameplay music plays at 0.3 where the menu
  // panel gives 1.
  LevelScreen() : SoundSwitches(Screen::Level) {}
};

class SoundTest : public test::CoreFixture {
 protected:
  void SetUp() override {
    // Thirty seconds is far longer than any test plays, so the song does not loop back while its
    // playing time is compared.
    song = AudioClips::add({"core-test-song", 30.f, {}});
    click = AudioClips::add({"core-test-click", 0.5f, {}});
  }

  // A sound manager as the splash scene builds it: a one-shot source, four inactive music objects.
  QZ_SoundManager* makeSoundManager() {
    world.beginBuild();
    GameObject* root = world.createObject("SoundManager");
    auto* oneShot = root->addComponent<AudioSource>();
    // The source must be silent until a sound is asked for, or isPlaying() would not prove that a
    // click was played.
    oneShot->playOnAwake = false;
    auto* sm = root->addComponent<QZ_SoundManager>();
    sm->soundSource = oneShot;
    sm->buttonMainSound = click;
    sm->AchievementSound = click;
    auto music = [&](const char* name) {
      GameObject* o = world.createObject(name, &root->transform());
      // Switched off before the source is added, so the piece stays silent until its object is
      // activated, which is what starts it.
      o->setActive(false);
      auto* s = o->addComponent<AudioSource>();
      s->clip = song;
      s->loop = true;
      return Ref<GameObject>(o);
    };
    sm->mainMenuSound = music("MainMenuMusic");
    sm->gamePlaySound = music("GamePlayMusic");
    sm->LevelCompelete = music("LevelComplete");
    sm->LevelFail = music("LevelFail");
    world.endBuild();
    return sm;
  }

  // A screen with the four buttons, showing the opposite of a fresh install so flips show.
  template <typename T>
  T* makeScreen() {
    world.beginBuild();
    GameObject* o = world.createObject("Screen");
    auto* s = o->addComponent<T>();
    auto button = [&](const char* name, bool active) {
      GameObject* b = world.createObject(name, &o->transform());
      b->setActive(active);
      return Ref<GameObject>(b);
    };
    s->soundOnBtn = button("SoundOn", true);
    s->soundOffBtn = button("SoundOff", false);
    s->MusicOnBtn = button("MusicOn", true);
    s->MusicOffBtn = button("MusicOff", false);
    world.endBuild();
    return s;
  }

  static AudioSource* source(const Ref<GameObject>& music) { return QZ_SoundManager::sourceOf(music); }
  // The button on show offers the way out of the current state: with sound on, soundOffBtn is
  // visible. Each pair must be exact opposites, so showing both or neither fails.
  static bool shows(const SoundSwitches& s, bool soundOffShown, bool musicOffShown) {
    return s.soundOffBtn->activeSelf() == soundOffShown && s.soundOnBtn->activeSelf() != soundOffShown &&
           s.MusicOffBtn->activeSelf() == musicOffShown && s.MusicOnBtn->activeSelf() != musicOffShown;
  }

  // Added while the fixture is constructed, so it is in place before SetUp and before the first
  // source is built.
  AudioSystem& audio = addSystem<AudioSystem>();
  const AudioClip* song = nullptr;
  const AudioClip* click = nullptr;
};

TEST_F(SoundTest, FreshInstallMenuHasSoundAndMusicOn) {
  // A value the menu would not choose, so the 1 read below must have been set by it.
  AudioMixer::setMasterVolume(0.3f);
  QZ_SoundManager* sm = makeSoundManager();
  SoundSwitchPanel* menu = makeScreen<SoundSwitchPanel>();
  // The menu applies the stored settings during this frame; no switch method is called by the
  // test.
  world.frame(0.02f);
  EXPECT_EQ(AudioMixer::masterVolume(), 1.f);
  EXPECT_TRUE(shows(*menu, true, true));
  EXPECT_TRUE(sm->mainMenuSound->activeSelf());
  EXPECT_TRUE(source(sm->mainMenuSound)->isPlaying());
  EXPECT_FALSE(sm->gamePlaySound->activeSelf()) << "the menu music is what plays";
  EXPECT_EQ(source(sm->gamePlaySound)->volume, 1.f);
  EXPECT_TRUE(sm->soundSource->isPlaying()) << "the click of the sound switch";
  EXPECT_EQ(readPref(keys::sound), "on");
  // readPref would answer a missing entry with its default, so hasPref is needed to see that
  // nothing was written.
  EXPECT_FALSE(hasPref(keys::Music)) << "re-applying the music switch stores nothing";
}

TEST_F(SoundTest, CheckSoundAppliesTheStoredText) {
  struct Case {
    std::optional<std::string> stored;
    float master;        // 0.3 = left as it was
    bool soundOffShown;  // false = left as it was (the fixture starts with soundOnBtn shown)
  };
  // A missing entry counts as "on". The unknown text "loud" matches neither state, so the master
  // volume stays at 0.3 and the buttons stay as they were.
  const Case cases[] = {{std::nullopt, 1.f, true}, {"on", 1.f, true}, {"off", 0.f, false}, {"loud", 0.3f, false}};
  makeSoundManager();
  LevelScreen* screen = makeScreen<LevelScreen>();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored.value_or("missing"));
    // Every case starts from the same volume and buttons; otherwise "loud" would show what "off"
    // left behind.
    AudioMixer::setMasterVolume(0.3f);
    screen->soundOnBtn->setActive(true);
    screen->soundOffBtn->setActive(false);
    c.stored ? writePref(keys::sound, *c.stored) : deletePref(keys::sound);
    screen->checkSound();
    EXPECT_EQ(AudioMixer::masterVolume(), c.master);
    EXPECT_EQ(screen->soundOffBtn->activeSelf(), c.soundOffShown);
    EXPECT_EQ(screen->soundOnBtn->activeSelf(), !c.soundOffShown);
    // The check only reads: "loud" is still stored afterwards, not replaced by a valid text.
    EXPECT_EQ(readPref(keys::sound), c.stored.value_or("on"));
  }
}

TEST_F(SoundTest, MenuWithMusicOffSilencesTheGameplayMusicOnly) {
  QZ_SoundManager* sm = makeSoundManager();
  // An unusual volume, so any write to the menu music's source would show.
  source(sm->mainMenuSound)->volume = 0.6f;
  // 2 is what MusicOff stores and 1 is what MusicOn stores.
  writePref(keys::Music, 2);
  SoundSwitchPanel* menu = makeScreen<SoundSwitchPanel>();
  world.frame(0.02f);
  EXPECT_EQ(source(sm->gamePlaySound)->volume, 0.f);
  EXPECT_TRUE(shows(*menu, true, false));
  EXPECT_TRUE(source(sm->mainMenuSound)->isPlaying()) << "still activated by the menu";
  EXPECT_EQ(source(sm->mainMenuSound)->volume, 0.6f);
}

TEST_F(SoundTest, GameplayMusicVolumeFollowsTheTimeScaleOnTheLevelOnly) {
  struct Case {
    float timeScale;
    float level;
    float menu;
  };
  QZ_SoundManager* sm = makeSoundManager();
  LevelScreen* level = makeScreen<LevelScreen>();
  SoundSwitchPanel* menu = makeScreen<SoundSwitchPanel>();
  // The level has two volumes, not a scaled one: 1 at normal speed and 0.3 at both 0 and 0.4. The
  // menu ignores the time scale.
  for (const Case& c : {Case{1.f, 1.f, 1.f}, Case{0.f, 0.3f, 1.f}, Case{0.4f, 0.3f, 1.f}}) {
    SCOPED_TRACE(c.timeScale);
    world.setTimeScale(c.timeScale);
    level->gamePlaySoundOn();
    EXPECT_TRUE(sm->gamePlaySound->activeSelf());
    EXPECT_FALSE(sm->mainMenuSound->activeSelf());
    EXPECT_TRUE(level->MusicOffBtn->activeSelf());
    EXPECT_FLOAT_EQ(source(sm->gamePlaySound)->volume, c.level);
    // Acts on the source the level has just set, so at time scale 0 the volume must climb from 0.3
    // back to 1.
    menu->gamePlaySoundOn();
    EXPECT_FLOAT_EQ(source(sm->gamePlaySound)->volume, c.menu);
  }
  writePref(keys::Music, 3);  // neither on nor off: nothing changes
  source(sm->gamePlaySound)->volume = 0.5f;
  // Both music objects are switched off first, so an object that is active afterwards could only
  // come from the next call.
  sm->allSoundsOff();
  level->gamePlaySoundOn();
  EXPECT_FALSE(sm->gamePlaySound->activeSelf());
  EXPECT_EQ(source(sm->gamePlaySound)->volume, 0.5f);
}

TEST_F(SoundTest, MusicButtonsStopAndRestartBothPieces) {
  QZ_SoundManager* sm = makeSoundManager();
  SoundSwitchPanel* menu = makeScreen<SoundSwitchPanel>();
  world.frame(0.02f);
  ASSERT_TRUE(source(sm->mainMenuSound)->isPlaying());

  menu->MusicOff();
  EXPECT_EQ(readPref(keys::Music), 2);
  EXPECT_TRUE(shows(*menu, true, false));
  // MusicOff reaches both sources, even the gameplay one whose object was not active.
  for (const auto* music : {&sm->mainMenuSound, &sm->gamePlaySound}) {
    EXPECT_EQ(source(*music)->volume, 0.f);
    EXPECT_FALSE(source(*music)->isPlaying());
  }
  menu->MusicOn();
  EXPECT_EQ(readPref(keys::Music), 1);
  EXPECT_TRUE(shows(*menu, true, true));
  EXPECT_EQ(source(sm->gamePlaySound)->volume, 1.f);
  EXPECT_EQ(source(sm->mainMenuSound)->volume, 1.f);
  EXPECT_TRUE(source(sm->mainMenuSound)->isPlaying());
  EXPECT_FALSE(source(sm->gamePlaySound)->isPlaying()) << "its object is inactive";
}

// No manager is built here, so each switch must do its storing, mixing and button flipping with no
// music to act on.
TEST_F(SoundTest, SwitchesStoreAndFlipWithoutASoundManager) {
  LevelScreen* screen = makeScreen<LevelScreen>();
  screen->soundOff();
  screen->MusicOff();
  EXPECT_EQ(AudioMixer::masterVolume(), 0.f);
  EXPECT_EQ(readPref(keys::sound), "off");
  EXPECT_EQ(readPref(keys::Music), 2);
  EXPECT_TRUE(shows(*screen, false, false));
  screen->soundOn();
  screen->MusicOn();
  EXPECT_EQ(AudioMixer::masterVolume(), 1.f);
  EXPECT_TRUE(shows(*screen, true, true));
  // These three calls have nothing to compare; the test passes if they return without a manager.
  screen->playBtnSound();
  screen->allSoundsOff();
  screen->PlayMainMenueSound();
}

TEST_F(SoundTest, LevelDucksTheGameplayMusicOnlyWithMusicOn) {
  QZ_SoundManager* sm = makeSoundManager();
  LevelScreen* level = makeScreen<LevelScreen>();
  for (const std::optional<int> music : {std::optional<int>{}, std::optional<int>{2}, std::optional<int>{1}}) {
    // Restored for each case, since an earlier duck to 0.2 would otherwise carry over.
    source(sm->gamePlaySound)->volume = 1.f;
    music ? writePref(keys::Music, *music) : deletePref(keys::Music);
    level->allSoundsOff();
    // An empty optional never equals 1, so a missing entry expects the full 1, just like 2. Only a
    // stored 1 lowers the volume to 0.2.
    EXPECT_FLOAT_EQ(source(sm->gamePlaySound)->volume, music == 1 ? 0.2f : 1.f) << music.value_or(0);
  }
  level->PlayMainMenueSound();
  EXPECT_TRUE(sm->mainMenuSound->activeSelf());
}

TEST_F(SoundTest, SoundManagerOperationsSwitchTheirPieces) {
  QZ_SoundManager* sm = makeSoundManager();
  world.frame(0.02f);  // the menu music starts
  struct Case {
    void (QZ_SoundManager::*op)();
    const char* name;
    bool menu, gameplay, complete, fail;
  };
  // The rows run in order on one manager with no reset, so each expects what the earlier ones
  // left. LevelCompelete, switched on in the second row, stays on through allSoundsOff until
  // LevelCompeleteSoundOff. Moving a row changes what the later ones must expect.
  const Case cases[] = {
      {&QZ_SoundManager::playGamePlaySound, "playGamePlaySound", false, true, false, false},
      {&QZ_SoundManager::LevelCompeleteSoundON, "LevelCompeleteSoundON", false, true, true, false},
      {&QZ_SoundManager::allSoundsOff, "allSoundsOff", false, false, true, false},
      {&QZ_SoundManager::LevelFailSoundON, "LevelFailSoundON", false, false, true, true},
      {&QZ_SoundManager::LevelCompeleteSoundOff, "LevelCompeleteSoundOff", false, false, false, true},
      {&QZ_SoundManager::playMainMenuSound, "playMainMenuSound", true, false, false, true},
      {&QZ_SoundManager::LevelFailSoundOff, "LevelFailSoundOff", true, false, false, false},
  };
  for (const Case& c : cases) {
    (sm->*c.op)();
    EXPECT_EQ(sm->mainMenuSound->activeSelf(), c.menu) << c.name;
    EXPECT_EQ(sm->gamePlaySound->activeSelf(), c.gameplay) << c.name;
    EXPECT_EQ(sm->LevelCompelete->activeSelf(), c.complete) << c.name;
    EXPECT_EQ(sm->LevelFail->activeSelf(), c.fail) << c.name;
  }
  // Stopped first, so that playing afterwards can only come from the achievement sound.
  sm->soundSource->stop();
  sm->PlayAchievementSound();
  EXPECT_TRUE(sm->soundSource->isPlaying());
  sm->soundSource = nullptr;
  sm->onButtonClickSound(click);  // no source: nothing to do
}

TEST_F(SoundTest, LaterCopyDestroysItselfAndTheFirstKeepsPlaying) {
  QZ_SoundManager* first = makeSoundManager();
  // Thirty frames of 1/60 s are half a second of music. A restart would bring the time back near
  // zero, so the later comparison can tell it from playing on.
  for (int i = 0; i < 30; ++i) world.frame(1.f / 60.f);
  AudioSource* menuMusic = source(first->mainMenuSound);
  const float playedBefore = menuMusic->time();
  ASSERT_GT(playedBefore, 0.4f);

  // The splash scene loaded again brings its own sound manager.
  Ref<QZ_SoundManager> copy;
  // The builder runs when the scene loads and keeps a reference to the second manager, whose end
  // is then followed.
  scenes.add("QZ_Splash", [&](World&, Scene&) { copy = makeSoundManager(); });
  ASSERT_TRUE(world.loadScene("QZ_Splash"));
  world.frame(1.f / 60.f);
  ASSERT_TRUE(copy);
  // Removal takes two steps: after the first frame the copy still exists but is marked, and after
  // the next one the reference is empty.
  EXPECT_TRUE(copy->gameObject().destroyRequested());
  world.frame(1.f / 60.f);
  EXPECT_FALSE(copy);
  EXPECT_EQ(QZ_SoundManager::instance.get(), first);
  EXPECT_TRUE(menuMusic->isPlaying());
  EXPECT_GT(menuMusic->time(), playedBefore) << "not restarted";
}

}  // namespace
}  // namespace qz
