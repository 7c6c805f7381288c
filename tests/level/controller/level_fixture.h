#pragma once
// A mission scene built by code for the level controller and its triggers: the level records with
// a root and a spawn point each, one car per driver character, and the level's panels and labels,
// all wired into a QZ_GameController the way the gameplay scene wires them.
#include <string>
#include <vector>

#include "core/QZ_SaveData.h"
#include "core/core_fixture.h"
#include "level/controller/DriftCoinSource.h"
#include "level/controller/QZ_GameController.h"
#include "platform/services/analytics.h"
#include "platform/ui/text.h"

namespace qz::test {

// A drift scorer stand-in that has banked a set number of coins.
class BankedDriftCoins final : public Component, public DriftCoinSource {
 public:
  float coins = 0.f;
  float driftCoins() const override { return coins; }
};

class LevelFixture : public CoreFixture {
 protected:
  static constexpr float kStep = 0.125f;  // exact in binary, so delays land on whole frames

  LevelFixture() : CoreFixture(kStep) {}

  // Builds and enters the mission scene with these level records, each given a root object and a
  // spawn point when it names none; `configure` runs on the controller before it wakes.
  void enterMission(std::vector<Level_Data> levels, int carCount,
                    std::function<void(QZ_GameController&)> configure = {}) {
    enter("QZ_Gameplay", [=, this](World& w, Scene&) {
      GameObject* o = w.createObject("GameController");
      gc = o->addComponent<QZ_GameController>();
      gc->playableLevels = static_cast<int>(levels.size());
      levelRoots.clear();
      spawns.clear();
      cars.clear();
      for (size_t i = 0; i < levels.size(); ++i) {
        Level_Data l = levels[i];
        if (!l.LevelObject) {
          l.LevelObject = w.createObject("Level" + std::to_string(i));
          l.LevelObject->setActive(false);
        }
        if (!l.SpawnPoint) {
          l.SpawnPoint = w.createObject("Spawn", &l.LevelObject->transform());
          l.SpawnPoint->transform().setPosition({10.f * float(i + 1), 0.5f, 3.f});
          l.SpawnPoint->transform().setEulerAngles({0.f, 90.f, 0.f});
        }
        levelRoots.push_back(l.LevelObject);
        spawns.push_back(l.SpawnPoint);
        gc->levels.push_back(l);
      }
      for (int i = 0; i < carCount; ++i) {
        GameObject* car = w.createObject("Car" + std::to_string(i));
        car->setTag("Player");
        car->setActive(false);
        cars.push_back(car);
        gc->players.push_back(car);
      }
      Game_Dialogues& ui = gc->Game_Elements;
      ui.levelCompleteText = panel(w, "LevelCompleteBanner");
      ui.LevelComplete = panel(w, "LevelCompletePanel");
      ui.levelFailedText = panel(w, "LevelFailedBanner");
      ui.LevelFailed = panel(w, "LevelFailedPanel");
      ui.gameCompleteRewardCoinsObj = w.createObject("CoinRow", &ui.LevelComplete->transform());
      ui.gameCompleteRewardGemsObj = w.createObject("GemRow", &ui.LevelComplete->transform());
      ui.levelCompleteReward = w.createObject("Coins", &ui.gameCompleteRewardCoinsObj->transform())->addComponent<Text>();
      ui.levelCompleteGem = w.createObject("Gems", &ui.gameCompleteRewardGemsObj->transform())->addComponent<Text>();
      ui.doubleRewardBtn = w.createObject("DoubleReward", &ui.LevelComplete->transform());
      ui.PauseMenu = panel(w, "PauseMenu");
      ui.Timer = w.createObject("Timer");
      ui.Timer_txt = w.createObject("Text", &ui.Timer->transform())->addComponent<Text>();
      ui.objectivePanel = panel(w, "Objective");
      ui.objectiveText = w.createObject("Text", &ui.objectivePanel->transform())->addComponent<Text>();
      ui.audio = ui.objectivePanel->addComponent<AudioSource>();
      gc->vksCanvas = panel(w, "VksCanvas");
      if (configure) configure(*gc);
    });
  }

  static std::string text(const Ref<Text>& t) { return t ? t->text : "<missing>"; }
  static int events(std::string_view name) { return analyticsRecorder().count(name); }

  QZ_GameController* gc = nullptr;
  std::vector<Ref<GameObject>> levelRoots, spawns, cars;

 private:
  static GameObject* panel(World& w, const std::string& name) {
    GameObject* o = w.createObject(name);
    o->setActive(false);
    return o;
  }
};

}  // namespace qz::test
