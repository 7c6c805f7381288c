#pragma once
// The mode and level selection screen. The mode panel comes first; mode 1 opens the level panel,
// mode 2 goes straight to the open world, modes 3 and 4 (once unlocked) start level 0. Level
// buttons are found under the levels panel when the screen starts, ordered by the number in
// their names and opened from the saved progress (or all of the playable ones when the screen
// is not locked). Every move leaves through the fake loading scene.
//
// Under the levels panel, buttons named "AD" (a rewarded-video lock) or "LOCKED" (a plain locked
// face) are not level buttons. Each level button has two faces: child 0 open, child 1 locked.
#include <string_view>
#include <vector>

#include "core/scene_flow.h"
#include "platform/engine/world.h"
#include "platform/reflect/reflect.h"
#include "platform/ui/button.h"
#include "platform/ui/text.h"

namespace qz {

class QZ_LevelSelection : public Component {
 public:
  static constexpr std::string_view kAdButtonName = "AD";
  static constexpr std::string_view kLockedButtonName = "LOCKED";
  static constexpr int kSpecialModeUnlocked = 5;  // "specialMode"
  static constexpr int kModeUnlocked = 2;         // "UnlockMode3", "UnlockMode4"

  // The scene-wide single instance, set when created.
  static inline Ref<QZ_LevelSelection> instance;

  Scenes PreviousScene = Scenes::QZ_MainMenu;       // where the back button goes
  Scenes NextScene = Scenes::QZ_PlayerSelection;    // where starting a level goes
  bool Locked = false;    // true: levels open one by one with the saved progress
  int PlayableLevels = 6;  // level buttons that can ever be played
  Ref<GameObject> LoadingScreen;
  Ref<GameObject> LevelsPanel;  // parent of the level buttons
  Ref<GameObject> ModeSelection;
  Ref<GameObject> LevelSelection;
  Ref<GameObject> NextButton;
  Ref<Text> LevelCounter;
  std::vector<Ref<Button>> LevelButtons;  // in level order, built at start
  Ref<GameObject> Unlocked;  // shown while the rewarded-video mode is unlocked
  Ref<GameObject> locked;    // shown while it is locked

  void awake() override;
  void start() override;
  void onDestroy() override;

  // ---- buttons ----
  void playMode(int modeID);
  void PlayLevel(int level);  // zero-based
  void PlayMode();            // the open-world mode
  void OnNextButtonClick();
  void BackBtn();
  void watchVideoMode();
  // The reward of watchVideoMode's video: the special mode stays unlocked from now on.
  void unlockMode();
  // 3 or 4 unlocks that mode for good; other numbers do nothing.
  void unlockMode(int modeNumber);
  void showad();
  void showInt();
  void showBigBanner();
  void hideBigBanner();
  void playBtnSound();

  static void describe(TypeBuilder<QZ_LevelSelection>& t);

 private:
  void buildLevelButtons();
  void initLevels();
  void showSpecialModeLock(bool unlocked);
};

}  // namespace qz
