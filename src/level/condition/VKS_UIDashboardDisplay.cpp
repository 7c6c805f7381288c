/*
 * Shows the player car's state on screen and deals with an empty tank. Each update switches the
 * widget groups by display type; lateUpdate then fills in readouts, lamps and gauges from the
 * dashboard inputs and the car, and does nothing while either is missing. When the fuel gauge
 * reaches zero, showFuel opens the refill panel and freezes the car, with oneTime as the latch
 * that keeps this from repeating. RefillTank, reached from the rewarded video or the free button,
 * fills the tank, frees the car and clears the latch. Repairs take the same two routes into
 * Repaireit.
 */
#include "level/condition/VKS_UIDashboardDisplay.h"

#include <cstdlib>

#include "ads/AdMediation_Handler.h"
#include "ads/TimerScriptAD.h"
#include "ads/ad_flows.h"
#include "core/pref_keys.h"
#include "core/set_active.h"
#include "core/text_formats.h"
#include "level/condition/carDamager.h"
#include "level/condition/car_condition_rules.h"
#include "level/controller/QZ_GameController.h"
#include "platform/engine/world.h"
#include "platform/physics/rigidbody.h"
#include "platform/services/log.h"
#include "platform/vehicle/car.h"
#include "platform/vehicle/vehicle_scene_manager.h"
#include "platform/vehicle/vehicle_settings.h"

namespace qz {

QZ_DESCRIBE(VKS_UIDashboardDisplay) { VKS_UIDashboardDisplay::describe(t); }

// The names are plain strings, so renaming a member does not change the name it is registered
// under.
void VKS_UIDashboardDisplay::describe(TypeBuilder<VKS_UIDashboardDisplay>& t) {
  using D = VKS_UIDashboardDisplay;
  t.field("inputs", &D::inputs);
  t.field("displayType", &D::displayType);
  t.field("topButtons", &D::topButtons);
  t.field("controllerButtons", &D::controllerButtons);
  t.field("gauges", &D::gauges);
  t.field("customizationMenu", &D::customizationMenu);
  t.field("RPMLabel", &D::RPMLabel);
  t.field("KMHLabel", &D::KMHLabel);
  t.field("speedUnitLabel", &D::speedUnitLabel);
  t.field("GearLabel", &D::GearLabel);
  t.field("recordingLabel", &D::recordingLabel);
  t.field("ABS", &D::ABS);
  t.field("ESP", &D::ESP);
  t.field("Park", &D::Park);
  t.field("Headlights", &D::Headlights);
  t.field("leftIndicator", &D::leftIndicator);
  t.field("rightIndicator", &D::rightIndicator);
  t.field("heatIndicator", &D::heatIndicator);
  t.field("fuelIndicator", &D::fuelIndicator);
  t.field("rpmIndicator", &D::rpmIndicator);
  t.field("fuelTank", &D::fuelTank);
  t.field("enginedamage", &D::enginedamage);
  t.field("refillPenal", &D::refillPenal);
  t.field("reapireit", &D::reapireit);
  t.field("oneTime", &D::oneTime);
  t.field("missionStart", &D::missionStart);
  t.field("oneTime1", &D::oneTime1);
  t.method("RefillAd", &D::RefillAd);
  t.method("ReFillCoins", &D::ReFillCoins);
  t.method("RefillTank", &D::RefillTank);
  t.method("ReapaireWithad", &D::ReapaireWithad);
  t.method("ReapaireWithCoins", &D::ReapaireWithCoins);
  t.method("Repaireit", &D::Repaireit);
  t.method("SetDisplayType", &D::SetDisplayType);
  t.method("startMission", &D::startMission);
  t.method("missionCompleted", &D::missionCompleted);
}

namespace {

// An absent lamp is skipped, which lets showLamps run through its list without checking each
// widget.
void tint(const Ref<Image>& lamp, Color c) {
  if (Image* i = lamp.get()) i->color = c;
}

}  // namespace

void VKS_UIDashboardDisplay::awake() {
  // Replaces whatever the field held with the component on this object. Without one the dashboard
  // switches itself off, as there would be nothing to show.
  inputs = getComponent<DashboardInputs>();
  if (!inputs) setEnabled(false);
}

void VKS_UIDashboardDisplay::update() { showSections(); }

void VKS_UIDashboardDisplay::showSections() {
  // Off matches none of the tests below, so all four groups are hidden. TopButtonsOnly leaves just
  // the top buttons, and Customization just its menu.
  const bool full = displayType == DisplayType::Full;
  setActive(topButtons, full || displayType == DisplayType::TopButtonsOnly);
  setActive(controllerButtons, full);
  setActive(gauges, full);
  setActive(customizationMenu, displayType == DisplayType::Customization);
}

void VKS_UIDashboardDisplay::lateUpdate() {
  Car* car = VehicleSceneManager::playerCar();
  // Without a car the widgets keep what they last showed.
  if (!car || !inputs) return;
  showReadouts(*car);
  showLamps(*car);
  showFuel(*car);
  if (Image* gauge = enginedamage.get()) gauge->setFillAmount(1.f);
  showIndicators();
}

void VKS_UIDashboardDisplay::showReadouts(Car&) {
  const DashboardInputs& in = *inputs;
  if (Text* rpm = RPMLabel.get()) rpm->text = text::fixed0(in.RPM);
  // Read afresh each time, so a change of unit in the settings reaches the number and its label
  // together.
  const SpeedUnit unit = VehicleSettings::instance().units;
  if (Text* label = speedUnitLabel.get()) label->text = speedUnitText(unit);
  if (Text* kmh = KMHLabel.get()) {
    // The controller's speed is parsed back from this text, so it is the same whole number the
    // player sees. Without this label the controller gets no speed from here.
    kmh->text = text::fixed0(shownSpeed(in.KMH, unit));
    // The level controller gets the speed as shown, so it carries the player's unit.
    if (QZ_GameController* gc = QZ_GameController::instance.get())
      gc->mySpeed = int(std::strtol(kmh->text.c_str(), nullptr, 10));
  }
  if (Text* gear = GearLabel.get()) gear->text = gearText(in.NGear, in.changingGear, in.Gear, in.direction);
  if (Text* rec = recordingLabel.get()) {
    const VehicleSceneManager* manager = VehicleSceneManager::instance();
    // Without a scene manager the label is drawn as for record mode 0.
    const RecordingLabelLook look = recordingLabelLook(manager ? int(manager->recordMode) : 0);
    // Compared first, so the object is switched on a change and not on each frame.
    if (rec->gameObject().activeSelf() != look.shown) rec->gameObject().setActive(look.shown);
    rec->text = look.text;
    if (look.shown) rec->color = look.color;
  }
}

void VKS_UIDashboardDisplay::showLamps(Car& car) {
  const DashboardInputs& in = *inputs;
  tint(ABS, assistLampColor(in.ABS));
  tint(ESP, assistLampColor(in.ESP));
  tint(Park, parkLampColor(in.Park));
  tint(Headlights, headlightLampColor(in.Headlights));
  tint(heatIndicator, warningLampColor(car.engineHeat >= 100.f));
  tint(fuelIndicator, warningLampColor(car.fuelTank < kLowFuelWarning));
  // The warning begins 500 below the maximum: with a maximum of 7000 the lamp changes at 6500.
  tint(rpmIndicator, warningLampColor(car.engineRPM >= car.maxEngineRPM - 500.f));
}

void VKS_UIDashboardDisplay::showFuel(Car& car) {
  const float fill = fuelGaugeFill(car.fuelTank);
  if (Image* gauge = fuelTank.get()) gauge->setFillAmount(fill);
  // This runs each frame, and an empty tank stays empty until something refills it. Without the
  // latch the panel would be reopened and the car frozen again on each frame.
  if (fill > 0.f || oneTime) return;
  setActive(refillPenal, true);
  oneTime1 = false;
  // The car stops where it is until it is refuelled.
  if (Rigidbody* body = car.rigid.get()) body->setIsKinematic(true);
  oneTime = true;
}

void VKS_UIDashboardDisplay::showIndicators() {
  Image* left = leftIndicator.get();
  Image* right = rightIndicator.get();
  // The pair is coloured together: if one lamp is absent, the other is left alone too.
  if (!left || !right) return;
  const auto [l, r] = indicatorLampColors(inputs->indicators);
  left->color = l;
  right->color = r;
}

// ---------------------------------------------------------------- refill and repair

// The rewarded buttons leave their panel up: the reward closes it. Without a video ready, or
// with one closed before it paid, the car would otherwise be left frozen or wrecked with no
// panel and no way on; this way the video can be tried again and the free button still comes.
void VKS_UIDashboardDisplay::RefillAd() {
  showRewardedAdFor(*this, &VKS_UIDashboardDisplay::RefillTank);
  if (TimerScriptAD* timer = checkSceneInterstitial(world())) timer->panelActive = false;
}

// The free buttons: the refill and the repair close their own panel.
void VKS_UIDashboardDisplay::ReFillCoins() {
  RefillTank();
  afterFreeChoice();
}

// Runs as the reward of the video and directly from the free button. With no player car the panel
// still closes and the latch is still cleared.
void VKS_UIDashboardDisplay::RefillTank() {
  setActive(refillPenal, false);
  if (Car* car = VehicleSceneManager::playerCar()) {
    car->fuelTank = kFullTank;
    freeCar(*car);
  }
  // Lets the next empty tank open the panel again. It belongs with the refill above: cleared while
  // the tank is still empty, it would make showFuel reopen the panel on its next run.
  oneTime = false;
  if (AdMediation_Handler* ads = AdMediation_Handler::Instance.get()) ads->hidingMRECBanner();
}

void VKS_UIDashboardDisplay::ReapaireWithad() {
  showRewardedAdFor(*this, &VKS_UIDashboardDisplay::Repaireit);
  checkSceneInterstitial(world());
}

void VKS_UIDashboardDisplay::ReapaireWithCoins() {
  Repaireit();
  afterFreeChoice();
}

// Like RefillTank, this is shared by the rewarded and the free button, so it closes the panel
// itself. Each step copes with a missing damager, car or body.
void VKS_UIDashboardDisplay::Repaireit() {
  setActive(reapireit, false);
  carDamager* damager = world().findObjectOfType<carDamager>();
  if (damager) damager->repairCar();
  // The wrecked car is the damager's own; the first active car could be a parked one.
  Car* car = damager ? damager->getComponent<Car>() : nullptr;
  // Reached when there is no damager, or when its object carries no car.
  if (!car) car = world().findObjectOfType<Car>();
  if (car && car->rigid) car->rigid->setDrag(kRepairedDrag);
  if (AdMediation_Handler* ads = AdMediation_Handler::Instance.get()) ads->hidingMRECBanner();
}

// Takes a plain int, so the range is checked before the cast: 0 to 3 are accepted, while -1 or 4
// is logged and changes nothing. The widgets follow at the next update, through showSections.
void VKS_UIDashboardDisplay::SetDisplayType(int _displayType) {
  if (_displayType < 0 || _displayType > int(DisplayType::Off)) {
    Log::warning("VKS_UIDashboardDisplay: no display type {}; keeping the current one", _displayType);
    return;
  }
  displayType = DisplayType(_displayType);
}

// The free way out of a panel costs nothing but pays for itself with an interstitial.
void VKS_UIDashboardDisplay::afterFreeChoice() {
  // This function is static and has no component to ask for its world, hence World::get(). The
  // timer it returns may be null and is checked before use.
  TimerScriptAD* timer = showInterstitialAndCheckTimer(World::get());
  writePref(keys::loadInterstitialAD, 5);
  if (timer) timer->panelActive = false;
}

// ---------------------------------------------------------------- phone missions

void VKS_UIDashboardDisplay::startMission() {
  missionStart = true;
  if (Car* car = VehicleSceneManager::playerCar()) car->fuelTank = fuelAfterMissionStart(car->fuelTank);
}

// The car is freed as well as given its fuel, because showFuel may have frozen it on an empty tank
// during the mission.
void VKS_UIDashboardDisplay::missionCompleted() {
  missionStart = false;
  if (Car* car = VehicleSceneManager::playerCar()) {
    car->fuelTank = fuelAfterMissionEnd(car->fuelTank);
    freeCar(*car);
  }
}

// Undoes the freeze from showFuel: a kinematic body ignores forces, so starting the engine alone
// would not get the car moving.
void VKS_UIDashboardDisplay::freeCar(Car& car) {
  car.startEngine();
  if (Rigidbody* body = car.rigid.get()) body->setIsKinematic(false);
}

}  // namespace qz
