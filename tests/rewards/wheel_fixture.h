#pragma once
// The main menu scene as the game ships it, with the 2D physics (the pointer and the pegs) and
// a silent sound device (the ticks), for the fortune wheel and its cooldown timer.
#include <gtest/gtest.h>

#include <string>

#include "core/QZ_SaveData.h"
#include "core/core_fixture.h"
#include "menus/QZ_MainMenu.h"
#include "platform/audio/audio_system.h"
#include "platform/engine/game_object.h"
#include "platform/physics2d/physics2d_world.h"
#include "platform/services/clock.h"
#include "platform/services/random.h"
#include "platform/ui/button.h"
#include "platform/ui/text.h"
#include "rewards/FortuneWheel.h"
#include "rewards/FortuneWheelConfig.h"
#include "rewards/TimerForSpin.h"

namespace qz::test {

class WheelFixture : public CoreFixture {
 protected:
  static constexpr const char* kPanel = "/Canvas/SpinWheeler";

  WheelFixture() : CoreFixture(1.f / 60.f) {
    loadProject();
    addSystem<Physics2DWorld>();
    audio = &addSystem<AudioSystem>();
  }

  // The menu with the wheel panel open.
  void openWheel() {
    ASSERT_TRUE(loadScene("QZ_MainMenu"));
    frames(1);
    QZ_MainMenu::instance->ToggleSpinWheeler();
    frames(1);
    wheel = component<FortuneWheel>(kPanel);
    config = component<FortuneWheelConfig>(kPanel);
    timer = component<TimerForSpin>(std::string(kPanel) + "/SpinTimer");
    ASSERT_TRUE(wheel && config && timer);
  }

  // A spin to `slot`: the random source set so that the spin draws it.
  void spinTo(int slot) {
    for (uint32_t seed = 1;; ++seed) {
      Random::seed(seed);
      if (Random::range(0, FortuneWheel::kSlots) != slot) continue;
      Random::seed(seed);
      break;
    }
    wheel->StartSpin();
  }
  // Frames for `seconds`, the clock moving with them as the game's does.
  void pass(float seconds) {
    run(seconds, [this] { Clock::advance(step()); });
  }
  float wheelAngle() const { return wheel->wheelToRotate->transform().eulerAngles().z; }
  static int coins() { return QZ_SaveData::Instance().Coins(); }
  std::string text(const std::string& path) const { return component<Text>(path)->text; }
  Button* spinButton() const { return wheel->spinButton.get(); }

  AudioSystem* audio = nullptr;
  FortuneWheel* wheel = nullptr;
  FortuneWheelConfig* config = nullptr;
  TimerForSpin* timer = nullptr;
};

}  // namespace qz::test
