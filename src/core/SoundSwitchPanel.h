#pragma once
// The sound and music buttons of a menu screen on their own object, for a screen whose own
// controller does not carry them: when it starts it applies the switches as the main menu does.
#include "core/sound_switches.h"
#include "platform/engine/world.h"
#include "platform/reflect/reflect.h"

namespace qz {

class SoundSwitchPanel : public Component, public SoundSwitches {
 public:
  SoundSwitchPanel() : SoundSwitches(Screen::MainMenu) {}

  void start() override { applyOnMainMenuStart(); }

  static void describe(TypeBuilder<SoundSwitchPanel>& t) { describeSwitches(t); }
};

}  // namespace qz
