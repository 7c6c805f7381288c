#pragma once
// Phone calls in a world built by code: a player car, the call panel with its name label, the
// HUD countdown, the result panels, the start banner, the leave-car button and the interstitial
// timer, and mission sets each with a spawn point, a three-checkpoint route (the last completes
// the mission) and one free-world object it hides.
#include <string>
#include <vector>

#include "ads/TimerScriptAD.h"
#include "core/core_fixture.h"
#include "level/missions/CheckPoints.h"
#include "level/missions/phoneCallManager.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"
#include "platform/ui/text.h"

namespace qz::test {

struct MissionSet {
  std::string name;
  float time = 65.f;
  bool route = true;
  bool spawn = true;
};

class MissionFixture : public CoreFixture {
 protected:
  static constexpr float kStep = 0.125f;  // exact in binary, so the delays land on whole frames
  static constexpr float kFirstCall = 2.f;

  MissionFixture() : CoreFixture(kStep) {}

  struct Route {
    GameObject* root = nullptr;
    GameObject* spawn = nullptr;
    std::vector<GameObject*> checkpoints;
    GameObject* hidden = nullptr;
  };

  void build(const std::vector<MissionSet>& sets = {{"Parcel", 65.f}, {"Ferry", 40.f}}) {
    world.setTimeScale(1.f);  // as a scene starts, whatever a case before left
    car = world.createObject("Car");
    car->setTag("Player");
    body = car->addComponent<Rigidbody>();
    carCollider = car->addComponent<BoxCollider>();
    adTimer = world.createObject("TimerScriptAD")->addComponent<TimerScriptAD>();

    GameObject* o = world.createObject("PhoneCalls");
    calls = o->addComponent<phoneCallManager>();
    calls->playerCar = car;
    calls->myFloat = kFirstCall;
    calls->timerScript = adTimer;
    callPanel = panel("CallPanel");
    calls->mainObject = callPanel;
    calls->levelText = label(callPanel);
    timerObject = panel("MissionTimer");
    calls->timerObject = timerObject;
    calls->timer = label(timerObject);
    calls->missionNameText = world.createObject("Name", &timerObject->transform())->addComponent<Text>();
    completePanel = panel("MissionComplete");
    calls->missionCompletePanel = completePanel;
    overPanel = panel("MissionOver");
    calls->missionOver = overPanel;
    startBanner = panel("MissionStart123");
    calls->missionStart123 = startBanner;
    leaveCarBtn = world.createObject("LeaveCarBtn");
    calls->carBtn = leaveCarBtn;

    routes.clear();
    for (size_t i = 0; i < sets.size(); ++i) {
      const MissionSet& s = sets[i];
      Route r;
      levelsData d;
      d.levelName = s.name;
      d.missionTime = s.time;
      r.hidden = world.createObject("FreeWorld" + std::to_string(i));
      d.extraObjects.push_back(r.hidden);
      if (s.route) {
        r.root = world.createObject("Route" + std::to_string(i));
        r.root->setActive(false);
        d.levelObject = r.root;
        for (int k = 0; k < 3; ++k) {
          GameObject* cp = world.createObject("Checkpoint" + std::to_string(k + 1), &r.root->transform());
          cp->setActive(k == 0);
          r.checkpoints.push_back(cp);
        }
        for (int k = 0; k < 3; ++k) {
          auto* point = r.checkpoints[size_t(k)]->addComponent<CheckPoints>();
          if (k < 2) point->nextObject = r.checkpoints[size_t(k + 1)];
          point->missionComplete = k == 2;
        }
        if (s.spawn) {
          r.spawn = world.createObject("Spawn", &r.root->transform());
          r.spawn->transform().setPositionAndRotation({20.f * float(i + 1), 0.f, 50.f}, Quaternion::euler(0, 90, 0));
          d.spawnPoint = r.spawn;
        }
      }
      calls->levelsDatas.push_back(d);
      routes.push_back(r);
    }
  }

  // Runs until the phone rings (false when it does not within `seconds`).
  bool ringWithin(float seconds) {
    return runUntil([this] { return active(callPanel); }, seconds);
  }
  void pass(GameObject* checkpoint) { checkpoint->getComponent<CheckPoints>()->onTriggerEnter(*carCollider); }
  std::string shownTime() const { return calls->timer->text; }

  GameObject* car = nullptr;
  Rigidbody* body = nullptr;
  BoxCollider* carCollider = nullptr;
  TimerScriptAD* adTimer = nullptr;
  phoneCallManager* calls = nullptr;
  GameObject *callPanel = nullptr, *timerObject = nullptr, *completePanel = nullptr, *overPanel = nullptr;
  GameObject *startBanner = nullptr, *leaveCarBtn = nullptr;
  std::vector<Route> routes;

 private:
  GameObject* panel(const std::string& name) {
    GameObject* o = world.createObject(name);
    o->setActive(false);
    return o;
  }
  Text* label(GameObject* parent) {
    return world.createObject("Label", &parent->transform())->addComponent<Text>();
  }
};

}  // namespace qz::test
