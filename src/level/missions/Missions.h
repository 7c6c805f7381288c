#pragma once
// A mission-offer zone on the map. Driving into it shows the offer; accepting shows the offer's
// own objects and starts its countdown (a repeating call, one tick a second, that outlives the
// zone, which switches itself off). At zero the countdown and the objects are hidden; nothing
// fails.
//
// Scene fields to set: the offer panel `missionObjectivePanel` with `missionTextObject` and
// `missionText`, `isMission` with `missionObjects`, the countdown `Timer` with `Timer_txt`, and
// the time limit `Minutes` and `Seconds`. The panel's accept button calls `MissonAccetp` (and
// hides the panel by scene wiring).
#include <string>

#include "platform/engine/component.h"
#include "platform/engine/ref.h"
#include "platform/reflect/reflect.h"

namespace qz {

class Text;

class Missions : public Component {
 public:
  Ref<GameObject> missionObjectivePanel;
  std::string missionText;
  Ref<Text> missionTextObject;
  bool isMission = false;
  Ref<GameObject> missionObjects;  // shown while the offered mission runs
  float LevelTime = 0.f;           // seconds left
  int minutes = 0;
  int seconds = 0;
  std::string time;                // the last time shown
  Ref<GameObject> Timer;
  Ref<Text> Timer_txt;
  int Minutes = 0;
  int Seconds = 0;

  void onTriggerEnter(Collider& other) override;
  void onTriggerExit(Collider& other) override;

  void MissonAccetp();
  void MissionTimer();

  static void describe(TypeBuilder<Missions>& t);
};

}  // namespace qz
