#pragma once
// The mode and level selection screen built by code: the two panels, the loading overlay, the
// special-mode lock faces and a levels panel whose buttons are named by the test. Each level
// button gets an "Open" face (child 0) and a "Locked" face (child 1).
#include <functional>
#include <string>
#include <vector>

#include "core/QZ_SaveData.h"
#include "core/core_fixture.h"
#include "menus/QZ_LevelSelection.h"
#include "platform/services/analytics.h"

namespace qz::test {

class LevelSelectFixture : public CoreFixture {
 protected:
  static constexpr float kFrame = 1.f / 60.f;

  struct Screen {
    bool Locked = true;
    int PlayableLevels = 6;
    std::vector<std::string> buttons;
  };

  // Enters the screen and runs its first frame. `extra` adds objects under the levels panel
  // before the scene wakes up.
  void enterScreen(const Screen& s, const std::function<void(World&, GameObject& panel)>& extra = {}) {
    buttons.clear();
    enter("QZ_LevelSelection", [&](World& w, Scene&) {
      auto object = [&](const char* name, Transform* parent = nullptr) { return w.createObject(name, parent); };
      GameObject* modes = object("ModeSelection");
      GameObject* levelsScreen = object("LevelSelection");
      GameObject* panel = object("LevelsPanel", &levelsScreen->transform());
      for (const std::string& name : s.buttons) {
        GameObject* b = w.createObject(name, &panel->transform());
        buttons.push_back(b->addComponent<Button>());
        object("Open", &b->transform());
        object("Locked", &b->transform());
      }
      if (extra) extra(w, *panel);
      sel = object("Controller")->addComponent<QZ_LevelSelection>();
      sel->PreviousScene = Scenes::QZ_MainMenu;
      sel->NextScene = Scenes::QZ_PlayerSelection;
      sel->Locked = s.Locked;
      sel->PlayableLevels = s.PlayableLevels;
      sel->ModeSelection = modes;
      sel->LevelSelection = levelsScreen;
      sel->LevelsPanel = panel;
      sel->LoadingScreen = object("LoadingScreen");
      sel->NextButton = object("NextButton");
      sel->NextButton->setActive(false);
      counter = object("LevelCounter")->addComponent<Text>();
      counter->text = "-";
      sel->LevelCounter = counter;
      sel->Unlocked = object("Unlocked");
      sel->locked = object("locked");
    });
    world.frame(kFrame);
  }

  // What mode 1 does before a level button can be pressed.
  void showLevelPanel() { sel->LevelSelection->setActive(true); }

  // "open", "locked", or for anything else the three flags: interactable, face 0, face 1.
  static std::string state(const Button& b) {
    const Transform& t = b.gameObject().transform();
    const bool open = t.child(0).gameObject().activeSelf(), shut = t.child(1).gameObject().activeSelf();
    if (b.interactable && open && !shut) return "open";
    if (!b.interactable && !open && shut) return "locked";
    return std::string(b.interactable ? "on" : "off") + (open ? "+open" : "") + (shut ? "+shut" : "");
  }
  std::vector<std::string> states() const {
    std::vector<std::string> out;
    for (const Button* b : buttons) out.push_back(state(*b));
    return out;
  }
  // The level buttons as the screen ordered them, by name.
  std::vector<std::string> order() const {
    std::vector<std::string> out;
    for (const Ref<Button>& b : sel->LevelButtons) out.push_back(b ? b->gameObject().name() : "<gone>");
    return out;
  }
  static bool logged(std::string_view event) { return analyticsRecorder().contains(event); }

  QZ_LevelSelection* sel = nullptr;
  Text* counter = nullptr;
  std::vector<Button*> buttons;  // in the order the scene holds them
};

}  // namespace qz::test
