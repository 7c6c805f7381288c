#pragma once
// The main menu's controller: opens and closes its panels with a fade-and-scale, starts play
// through the fake loading screen, quits, opens links and the store page, switches sound and
// music, and asks the ad service for the menu's adverts.
#include <string>

#include "core/scene_flow.h"
#include "core/sound_switches.h"
#include "platform/engine/world.h"
#include "platform/reflect/reflect.h"

namespace qz {

class PanelGroup;

class QZ_MainMenu : public Component, public SoundSwitches {
 public:
  static inline Ref<QZ_MainMenu> instance;

  // The back key only means "leave" on the phone; tests replace this check.
  static inline bool (*runsOnAndroid)() = nullptr;

  Scenes NextScene = Scenes::QZ_LevelSelection;
  Ref<GameObject> SettingDialogue;
  Ref<GameObject> ExitDialogue;
  Ref<GameObject> Shop;
  Ref<GameObject> LoadingScreen;
  // soundOnBtn, soundOffBtn, MusicOnBtn, MusicOffBtn: from SoundSwitches
  Ref<GameObject> playerProfiler;
  Ref<GameObject> mainMenu;
  Ref<GameObject> spinWheeler;
  float fadeDuration = 0.5f;
  Ref<GameObject> env;
  // The app's store page, opened by the rate-us button.
  std::string storeUrl;

  static constexpr float kHiddenScale = 0.8f;

  QZ_MainMenu() : SoundSwitches(Screen::MainMenu) {}

  void awake() override;
  void start() override;
  void update() override;
  void onDestroy() override;

  void ShowPanelWithTransition(GameObject* dialogue);
  void HidePanelWithTransition(GameObject* dialogue);
  void ProfilerOpen();
  void ProfilerClose();
  void ToggleSpinWheeler();
  void PlayBtn();
  void openLink(const std::string& link);
  void DialogueOpen(GameObject* dialogue);
  void Exit();
  void showIner();
  void rateUs();

  static void describe(TypeBuilder<QZ_MainMenu>& t);

 private:
  // What one run of the transition keeps.
  struct Transition {
    Ref<GameObject> panel;
    bool showing = false;
    Ref<PanelGroup> group;
    float startAlpha = 0.f, endAlpha = 1.f;
    Vector3 startScale, endScale;
    float elapsed = 0.f;
  };
  Routine fadeAndScale(Ref<GameObject> panel, bool showing);
  void startTransition(GameObject* panel, bool showing);
  bool isTheInstance() const { return instance.get() == this; }
};

}  // namespace qz
