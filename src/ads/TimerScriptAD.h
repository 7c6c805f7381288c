#pragma once
// The interstitial timer of a menu or gameplay scene: an advert-warning panel and a countdown
// value that the advert flows of many screens adjust. It has no per-frame behaviour; callers
// find it as the first active TimerScriptAD of the scene and skip the call when there is none.
#include "platform/engine/component.h"
#include "platform/engine/game_object.h"
#include "platform/engine/ref.h"
#include "platform/reflect/reflect.h"

namespace qz {

class TimerScriptAD : public Component {
 public:
  Ref<GameObject> adObject;  // the advert-warning panel
  float myFloat = 45.f;      // the interstitial countdown, in seconds
  bool showAD = false;       // an advert is due; cleared by afterRateUs
  bool missionStart = false; // a phone-call mission is running
  bool panelActive = false;  // a refill or repair panel is open

  void checkInterstitial();
  void startMission();
  void missionCompleted();
  void simpleClosed();
  void closePanel();
  void afterRateUs();

  static void describe(TypeBuilder<TimerScriptAD>& t);

 private:
  void hideWarning();
};

}  // namespace qz
