/*
 * Each handler sets the time scale back to 1, then stores a target scene name and loads the fake
 * loading scene; none of them keeps state. The garage handler also logs an analytics event before
 * it leaves.
 */
#include "drift/DriftMenuLink.h"

#include "core/scene_flow.h"
#include "platform/engine/world.h"
#include "platform/services/analytics.h"

namespace qz {

QZ_DESCRIBE(DriftMenuLink) { DriftMenuLink::describe(t); }

void DriftMenuLink::describe(TypeBuilder<DriftMenuLink>& t) {
  t.method("OpenGarage", &DriftMenuLink::OpenGarage);
  t.method("OpenDriftRun", &DriftMenuLink::OpenDriftRun);
  t.method("OpenMainMenu", &DriftMenuLink::OpenMainMenu);
}

// Time may be frozen behind a results panel: a scene change always restores it.
void DriftMenuLink::OpenGarage() {
  Time::setTimeScale(1.f);
  analytics().logEvent("Garage_Button_Pressed");
  loadThroughFakeLoading(kGarageScene);
}

void DriftMenuLink::OpenDriftRun() {
  Time::setTimeScale(1.f);
  loadThroughFakeLoading(kDriftArenaScene);
}

void DriftMenuLink::OpenMainMenu() {
  Time::setTimeScale(1.f);
  // The enum overload turns this value into its scene name before storing it.
  loadThroughFakeLoading(Scenes::QZ_MainMenu);
}

}  // namespace qz
