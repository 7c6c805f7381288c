/*
 * Runs the mode and level selection screen. start collects the level buttons from the panel and
 * then lets initLevels open or lock them by saved progress, so those two calls must keep their
 * order. A mode button goes through playMode, which shows the level list or starts loading; a
 * level button ends in PlayLevel, which records the level and loads the next scene. Unlocked modes
 * are kept in preferences, written by the two unlockMode overloads.
 */
#include "menus/QZ_LevelSelection.h"

#include <algorithm>
#include <charconv>
#include <string>

#include "ads/AdMediation_Handler.h"
#include "ads/ad_flows.h"
#include "core/QZ_SaveData.h"
#include "core/QZ_SoundManager.h"
#include "core/pref_keys.h"
#include "core/set_active.h"
#include "level/controller/MissionObjective.h"
#include "platform/audio/audio_mixer.h"
#include "platform/services/analytics.h"
#include "platform/services/log.h"

namespace qz {

QZ_DESCRIBE(QZ_LevelSelection) { QZ_LevelSelection::describe(t); }

void QZ_LevelSelection::describe(TypeBuilder<QZ_LevelSelection>& t) {
  t.field("PreviousScene", &QZ_LevelSelection::PreviousScene);
  t.field("NextScene", &QZ_LevelSelection::NextScene);
  t.field("Locked", &QZ_LevelSelection::Locked);
  t.field("PlayableLevels", &QZ_LevelSelection::PlayableLevels);
  t.field("LoadingScreen", &QZ_LevelSelection::LoadingScreen);
  t.field("LevelsPanel", &QZ_LevelSelection::LevelsPanel);
  t.field("ModeSelection", &QZ_LevelSelection::ModeSelection);
  t.field("LevelSelection", &QZ_LevelSelection::LevelSelection);
  t.field("NextButton", &QZ_LevelSelection::NextButton);
  t.field("LevelCounter", &QZ_LevelSelection::LevelCounter);
  t.field("LevelButtons", &QZ_LevelSelection::LevelButtons);
  t.field("Unlocked", &QZ_LevelSelection::Unlocked);
  t.field("locked", &QZ_LevelSelection::locked);
  t.method("playMode", &QZ_LevelSelection::playMode);
  t.method("PlayLevel", &QZ_LevelSelection::PlayLevel);
  t.method("PlayMode", &QZ_LevelSelection::PlayMode);
  t.method("OnNextButtonClick", &QZ_LevelSelection::OnNextButtonClick);
  t.method("BackBtn", &QZ_LevelSelection::BackBtn);
  t.method("watchVideoMode", &QZ_LevelSelection::watchVideoMode);
  // One name per method: buttons unlock modes by number; the argument-less one is only ever the
  // reward callback of watchVideoMode, handed over in code.
  t.method("unlockMode", static_cast<void (QZ_LevelSelection::*)(int)>(&QZ_LevelSelection::unlockMode));
  t.method("showad", &QZ_LevelSelection::showad);
  t.method("showInt", &QZ_LevelSelection::showInt);
  t.method("showBigBanner", &QZ_LevelSelection::showBigBanner);
  t.method("hideBigBanner", &QZ_LevelSelection::hideBigBanner);
  t.method("playBtnSound", &QZ_LevelSelection::playBtnSound);
}

namespace {

// A level button's name read as its level number; false unless the whole name is a decimal
// integer.
bool levelNumberOf(const std::string& name, int& number) {
  const char* end = name.data() + name.size();
  // from_chars stops at the first character that does not fit, so the end check is what refuses a
  // partial match: "12" gives 12, while "12a" stops after the 2 and fails. A number too large for
  // int fails through ec.
  const auto [ptr, ec] = std::from_chars(name.data(), end, number);
  return !name.empty() && ec == std::errc{} && ptr == end;
}

// Child 0 is the open face, child 1 the locked face; a button without them just switches.
void setFace(Button& button, size_t child, bool active) {
  Transform& t = button.gameObject().transform();
  if (child < t.childCount()) t.child(child).gameObject().setActive(active);
}

void openButton(Button& button) {
  button.interactable = true;
  setFace(button, 1, false);
  setFace(button, 0, true);
}

// In this order: a rewarded-video lock on the locked face may open the button again as the face
// becomes active.
void lockButton(Button& button) {
  button.interactable = false;
  setFace(button, 1, true);
  setFace(button, 0, false);
}

}  // namespace

void QZ_LevelSelection::awake() { instance = this; }

void QZ_LevelSelection::start() {
  // Time scale and audio pause are global, so a pause left on by an earlier scene would otherwise
  // carry over into this screen.
  Time::setTimeScale(1.f);
  AudioMixer::setPaused(false);
  setActive(LoadingScreen, false);
  buildLevelButtons();
  initLevels();
  showSpecialModeLock(readPref(keys::specialMode) == kSpecialModeUnlocked);
  if (AdMediation_Handler::Instance) AdMediation_Handler::Instance->showingMRECBanner();
  analytics().logEvent("modeSelection_Screen_Open");
}

void QZ_LevelSelection::onDestroy() {
  // Another instance may have registered itself since awake, so the pointer is cleared only if it
  // still refers to this one.
  if (instance.get() == this) instance.reset();
}

void QZ_LevelSelection::buildLevelButtons() {
  struct Numbered {
    int number;
    Ref<Button> button;
  };
  std::vector<Numbered> found;
  if (LevelsPanel) {
    for (Button* b : LevelsPanel->getComponentsInChildren<Button>()) {
      const std::string& name = b->gameObject().name();
      if (name == kAdButtonName || name == kLockedButtonName) continue;
      int number = 0;
      if (!levelNumberOf(name, number)) {
        Log::error("level selection: button {} is not named with a level number (nor AD or LOCKED); skipped",
                   b->gameObject().transform().path());
        continue;
      }
      found.push_back({number, b});
    }
  }
  // Sorts by value, not as text, so 1, 10, 2 becomes 1, 2, 10. Being stable, it keeps buttons that
  // share a number in the order they were found.
  std::stable_sort(found.begin(), found.end(),
                   [](const Numbered& a, const Numbered& b) { return a.number < b.number; });

  LevelButtons.clear();
  for (size_t i = 0; i < found.size(); ++i) {
    LevelButtons.push_back(found[i].button);
    // The level passed on is the position after sorting, not the number in the name: buttons named
    // 1, 2 and 4 start levels 0, 1 and 2.
    const int level = static_cast<int>(i);
    // The listener holds a Ref and tests it on each click, because the button's listener could
    // otherwise call into a component that is gone.
    Ref<QZ_LevelSelection> self(this);
    found[i].button->onClick.addListener([self, level] {
      if (self) self->PlayLevel(level);
    });
  }
}

void QZ_LevelSelection::initLevels() {
  setActive(ModeSelection, true);
  setActive(LevelSelection, false);
  const int count = static_cast<int>(LevelButtons.size());
  // With Locked off, saved progress is ignored: the first PlayableLevels buttons open, and the
  // rest stop reacting but keep their faces as they are.
  if (!Locked) {
    for (int i = 0; i < count; ++i) {
      Button* b = LevelButtons[i].get();
      if (!b) continue;
      if (i < PlayableLevels)
        openButton(*b);
      else
        b->interactable = false;
    }
    return;
  }
  // Locking the whole list first means the loop below only has to open the levels that have been
  // reached.
  for (const Ref<Button>& b : LevelButtons)
    if (b) lockButton(*b);
  const int progress = QZ_SaveData::Instance().Level();
  for (int i = 0; i < count; ++i) {
    // Both limits apply. With PlayableLevels 5, progress 3 opens indices 0 to 2, and progress 8
    // opens 0 to 4.
    if (i >= progress || i >= PlayableLevels) continue;
    // Overwritten on each pass, so it ends up showing the highest open level, 3 for progress 3;
    // with progress 0 the text is left alone.
    if (LevelCounter) LevelCounter->text = std::to_string(i + 1);
    if (MissionObjective::instance) MissionObjective::instance->activeLevelObjective();
    if (Button* b = LevelButtons[i].get()) openButton(*b);
  }
}

void QZ_LevelSelection::showSpecialModeLock(bool unlocked) {
  setActive(locked, !unlocked);
  setActive(Unlocked, unlocked);
}

// ---- buttons ----

void QZ_LevelSelection::playMode(int modeID) {
  QZ_SaveData::Instance().ModeID(modeID);
  switch (modeID) {
    case 1:
      setActive(ModeSelection, false);
      setActive(LevelSelection, true);
      writePref(keys::Mode, 1);
      break;
    case 2:
      setActive(ModeSelection, false);
      PlayMode();
      break;
    case 3:
    case 4: {
      // A mode that is still locked leaves the panels as they are; the press is answered only by
      // the click sound after the switch.
      const bool open = readPref(modeID == 3 ? keys::UnlockMode3 : keys::UnlockMode4) == kModeUnlocked;
      if (!open) break;
      setActive(ModeSelection, false);
      setActive(LoadingScreen, true);
      PlayLevel(0);
      // The stored value is not the button's id throughout: mode 3 is stored as 2, mode 4 as 4.
      writePref(keys::Mode, modeID == 3 ? 2 : 4);
      break;
    }
    default:
      break;
  }
  playBtnSound();
}

void QZ_LevelSelection::PlayLevel(int level) {
  // Zero-based, and set before loading begins so that the level is already recorded when the next
  // scene starts.
  QZ_SaveData::Instance().CurrentLevel = level;
  setActive(NextButton, true);
  loadThroughFakeLoading(NextScene);
  analytics().logEvent("PlayLevel_" + std::to_string(level));
}

void QZ_LevelSelection::PlayMode() {
  loadThroughFakeLoading(kOpenWorldScene);
  analytics().logEvent("PlayMode_");
}

void QZ_LevelSelection::OnNextButtonClick() { loadThroughFakeLoading(Scenes::QZ_PlayerSelection); }

void QZ_LevelSelection::BackBtn() { loadThroughFakeLoading(PreviousScene); }

void QZ_LevelSelection::watchVideoMode() {
  showRewardedAdFor(*this, &QZ_LevelSelection::unlockMode);
}

void QZ_LevelSelection::unlockMode() {
  // Stored as well as shown, because start reads the same key to choose the face the next time the
  // screen opens.
  writePref(keys::specialMode, kSpecialModeUnlocked);
  showSpecialModeLock(true);
}

// Needs no refresh of the screen, since playMode reads the key again on each press. Numbers other
// than 3 and 4 change nothing.
void QZ_LevelSelection::unlockMode(int modeNumber) {
  if (modeNumber == 3) writePref(keys::UnlockMode3, kModeUnlocked);
  if (modeNumber == 4) writePref(keys::UnlockMode4, kModeUnlocked);
}

void QZ_LevelSelection::showad() {
  showInterstitialAndCheckTimer(world());
}

void QZ_LevelSelection::showInt() { showad(); }

void QZ_LevelSelection::showBigBanner() {
  if (AdMediation_Handler::Instance) AdMediation_Handler::Instance->showingMRECBanner();
}

void QZ_LevelSelection::hideBigBanner() {
  if (AdMediation_Handler::Instance) AdMediation_Handler::Instance->hidingMRECBanner();
}

void QZ_LevelSelection::playBtnSound() {
  QZ_SoundManager::playButtonClick();
}

}  // namespace qz
