#pragma once
// The on-screen dashboard: speed, gear, revs, lamps and the fuel gauge of the player car, read
// from the dashboard inputs on the same object. It reports the shown speed to the level
// controller, reacts to an empty tank (refill panel, car frozen) and owns the refill and
// repair buttons and the fuel bonuses of phone missions. Every widget may be absent.
#include "platform/engine/component.h"
#include "platform/engine/game_object.h"
#include "platform/reflect/reflect.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "platform/vehicle/dashboard_inputs.h"

namespace qz {

class Car;

enum class DisplayType { Full = 0, Customization = 1, TopButtonsOnly = 2, Off = 3 };
QZ_ENUM(DisplayType, "Full", "Customization", "TopButtonsOnly", "Off");

class VKS_UIDashboardDisplay : public Component {
 public:
  Ref<DashboardInputs> inputs;
  DisplayType displayType = DisplayType::Full;

  Ref<GameObject> topButtons;
  Ref<GameObject> controllerButtons;
  Ref<GameObject> gauges;
  Ref<GameObject> customizationMenu;

  Ref<Text> RPMLabel;
  Ref<Text> KMHLabel;
  Ref<Text> speedUnitLabel;  // "km/h" or "mph", the unit KMHLabel shows
  Ref<Text> GearLabel;
  Ref<Text> recordingLabel;

  Ref<Image> ABS;
  Ref<Image> ESP;
  Ref<Image> Park;
  Ref<Image> Headlights;

  Ref<Image> leftIndicator;
  Ref<Image> rightIndicator;

  Ref<Image> heatIndicator;
  Ref<Image> fuelIndicator;
  Ref<Image> rpmIndicator;

  Ref<Image> fuelTank;
  Ref<Image> enginedamage;

  Ref<GameObject> refillPenal;
  Ref<GameObject> reapireit;

  bool oneTime = false;       // the empty-tank reaction has run
  bool missionStart = false;  // a phone mission is running
  bool oneTime1 = false;      // cleared when the refill panel opens

  void awake() override;
  void update() override;
  void lateUpdate() override;

  // ---- refill and repair panels ----
  void RefillAd();
  void ReFillCoins();
  void RefillTank();
  void ReapaireWithad();
  void ReapaireWithCoins();
  void Repaireit();
  void SetDisplayType(int _displayType);

  // ---- phone missions ----
  void startMission();
  void missionCompleted();

  static void describe(TypeBuilder<VKS_UIDashboardDisplay>& t);

 private:
  void showSections();
  void showReadouts(Car& car);
  void showLamps(Car& car);
  void showFuel(Car& car);
  void showIndicators();
  static void freeCar(Car& car);
  static void afterFreeChoice();
};

}  // namespace qz
