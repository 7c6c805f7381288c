#pragma once
// The seven-day calendar on a small world: a canvas with its slots' claim buttons, ready and
// claimed marks, the claim panel with its two children, the countdown label and the loading
// object. "Restarting" builds it again on the same store, as a new launch does.
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "core/QZ_SaveData.h"
#include "core/core_fixture.h"
#include "core/pref_keys.h"
#include "platform/engine/game_object.h"
#include "platform/services/clock.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/text.h"
#include "rewards/RewardTimer.h"

namespace qz::test {

class CalendarFixture : public CoreFixture {
 protected:
  void build() {
    world.beginBuild();
    root = world.createObject("Calendar");
    canvas = root->addComponent<Canvas>();
    canvas->setEnabled(false);
    auto* t = root->addComponent<RewardTimer>();
    t->rewardPanel = canvas;
    for (int d = 0; d < RewardTimer::kSlots; ++d) {
      GameObject* slot = world.createObject("Day" + std::to_string(d), &root->transform());
      auto mark = [&](const char* name) {
        GameObject* o = world.createObject(name, &slot->transform());
        o->setActive(false);
        return o;
      };
      GameObject* claim = mark("Claim");
      claim->addComponent<Button>();
      t->ClaimBtns.push_back(claim);
      t->readyReward.push_back(mark("Ready"));
      t->Claimed.push_back(mark("Claimed"));
    }
    congrats = world.createObject("Congrats", &root->transform());
    congrats->setActive(false);
    world.createObject("Message", &congrats->transform());
    world.createObject("Offer", &congrats->transform())->setActive(false);
    t->congratesPanel = congrats;
    countdown = world.createObject("Countdown", &root->transform())->addComponent<Text>();
    t->timeText = countdown;
    loading = world.createObject("Loading");
    loading->setActive(false);
    t->loading = loading;
    timer = t;
    world.endBuild();
    frames(1);
  }
  // A new launch on the same store.
  void restart() {
    world.destroyAllObjects();
    frames(1);
    build();
  }

  // Frames for `seconds`, the clock moving with them as the game's does.
  void pass(float seconds) {
    run(seconds, [this] { Clock::advance(step()); });
  }
  // The clock moved by `hours` at once, then one frame.
  void later(double hours) {
    Clock::shift(hours);
    frames(1);
  }

  // The one slot whose claim button shows, -1 for none, -2 for several.
  int openSlot() const {
    int open = -1;
    for (int d = 0; d < RewardTimer::kSlots; ++d)
      if (active(timer->ClaimBtns[size_t(d)])) open = open == -1 ? d : -2;
    return open;
  }
  bool shown() const { return canvas->enabled(); }
  bool claimedMark(int d) const { return active(timer->Claimed[size_t(d)]); }
  bool readyMark(int d) const { return active(timer->readyReward[size_t(d)]); }
  GameObject* congratsChild(int i) const { return &congrats->transform().child(size_t(i)).gameObject(); }
  static int coins() { return QZ_SaveData::Instance().Coins(); }
  static int pref(const char* key) { return Prefs::getInt(key); }

  GameObject* root = nullptr;
  Canvas* canvas = nullptr;
  RewardTimer* timer = nullptr;
  GameObject* congrats = nullptr;
  Text* countdown = nullptr;
  GameObject* loading = nullptr;
};

}  // namespace qz::test
