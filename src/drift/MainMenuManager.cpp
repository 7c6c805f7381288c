/*
 * Runs the garage screen from the PlayerCars list, stored preferences and the garage's coin
 * balance. On start it validates the stored selection, builds one hidden show car per list entry,
 * and then shows the selected one. Paging and buying both end in SpawnPlayer, which rereads
 * ownership and refreshes buttons, visible car and bars together. selectedPlayerCarIndex ties the
 * two parallel lists together, so spawnedPlayerCars must keep the order and length of the resource
 * list. Scene loading runs apart from this: OpenScene stores an operation that update polls for
 * the loading bar.
 */
#include "drift/MainMenuManager.h"

#include <algorithm>
#include <string>

#include "core/pref_keys.h"
#include "core/set_active.h"
#include "drift/PlayerCars.h"
#include "drift/achievements.h"
#include "drift/drift_rules.h"
#include "drift/garage_currency.h"
#include "platform/audio/audio_mixer.h"
#include "platform/engine/world.h"
#include "platform/minimap/info_popup.h"
#include "platform/physics/rigidbody.h"
#include "platform/scene_io/asset_library.h"
#include "platform/services/analytics.h"
#include "platform/services/log.h"
#include "platform/ui/slider.h"
#include "platform/ui/text.h"
#include "platform/vehicle/car.h"
#include "platform/vehicle/car_ratings.h"
#include "platform/vehicle/customization_loader.h"
#include "platform/vehicle/pref_array.h"
#include "platform/vehicle/vehicle_scene_manager.h"

namespace qz {

QZ_DESCRIBE(MainMenuManager) { MainMenuManager::describe(t); }

// Registers fields and methods under fixed names, so renaming a string breaks whatever refers to
// it by that name. The load operation is left out because it exists only while the garage runs,
// and CreateCars and SpawnPlayer are left out of the callable methods.
void MainMenuManager::describe(TypeBuilder<MainMenuManager>& t) {
  t.field("spawnedPlayerCars", &MainMenuManager::spawnedPlayerCars);
  t.field("selectedPlayerCarIndex", &MainMenuManager::selectedPlayerCarIndex);
  t.field("currentCar", &MainMenuManager::currentCar);
  t.field("gameMode", &MainMenuManager::gameMode);
  t.field("spawnPoint", &MainMenuManager::spawnPoint).required();
  t.field("entranceMenu", &MainMenuManager::entranceMenu);
  t.field("carSelectMenu", &MainMenuManager::carSelectMenu);
  t.field("sceneSelectMenu", &MainMenuManager::sceneSelectMenu);
  t.field("modeSelectMenu", &MainMenuManager::modeSelectMenu);
  t.field("creditsMenu", &MainMenuManager::creditsMenu);
  t.field("optionsMenu", &MainMenuManager::optionsMenu);
  t.field("shopMenu", &MainMenuManager::shopMenu);
  t.field("loadingMenu", &MainMenuManager::loadingMenu);
  t.field("currencyText", &MainMenuManager::currencyText);
  t.field("buyCarButton", &MainMenuManager::buyCarButton);
  t.field("selectCarButton", &MainMenuManager::selectCarButton);
  t.field("modCarPanel", &MainMenuManager::modCarPanel);
  t.field("speed", &MainMenuManager::speed);
  t.field("handling", &MainMenuManager::handling);
  t.field("brake", &MainMenuManager::brake);
  t.field("loadingBar", &MainMenuManager::loadingBar);
  t.method("SelectPrevious", &MainMenuManager::SelectPrevious);
  t.method("SelectNext", &MainMenuManager::SelectNext);
  t.method("BuyCar", &MainMenuManager::BuyCar);
  t.method("SelectCar", &MainMenuManager::SelectCar);
  t.method("SelectMode", &MainMenuManager::SelectMode);
  t.method("OpenMenu", &MainMenuManager::OpenMenu);
  t.method("OpenScene", &MainMenuManager::OpenScene);
  t.method("Save", &MainMenuManager::Save);
}

namespace {

// Cached by Instance() and cleared in onDestroy, so that a later garage is searched for afresh.
Ref<MainMenuManager> found;

// A missing resource reads as an empty garage. The empty list is static because a reference to it
// is returned.
const std::vector<SelectablePlayerCars>& garageCars() {
  static const std::vector<SelectablePlayerCars> none;
  const PlayerCars* cars = PlayerCars::Instance();
  return cars ? cars->playerCars : none;
}

std::string carName(const SelectablePlayerCars& entry) { return entry.car ? entry.car->name() : std::string(); }

// Ownership is stored under the car template's name, so renaming a template detaches it from
// purchases already saved. Only a stored 1 counts as owned.
bool owned(const SelectablePlayerCars& entry) { return readPref(keys::carOwned(carName(entry))) == 1; }

void setBar(const Ref<Slider>& bar, float value) {
  if (Slider* s = bar.get()) s->setValue(value);
}

// The handling bar reads the car's traction strength: its handling rating as a share of 0..0.5,
// so the best-rated car fills the bar.
float tractionStrength(const GameObject& car) {
  // A car without a loader, a table or a matching entry is rated 50, which gives 50 / 200 = 0.25,
  // the middle of the range; a rating of 80 gives 0.4.
  const auto* loader = car.getComponent<CustomizationLoader>();
  const auto* table = Resources::load<CarRatingTable>(CarRatingTable::kResourceName);
  const CarRatings* ratings = loader && table ? table->find(loader->playerID) : nullptr;
  return static_cast<float>(ratings ? ratings->Handling : 50) / 200.f;
}

}  // namespace

MainMenuManager* MainMenuManager::Instance() {
  if (!found) found = World::get().findObjectOfType<MainMenuManager>();
  return found.get();
}

void MainMenuManager::onDestroy() {
  // Another garage may already be the cached one, so only the cached instance clears the
  // reference.
  if (found.get() == this) found.reset();
}

void MainMenuManager::start() {
  drift::openGarageAccount();
  // Time scale and the mixer's pause are global, so values set by an earlier scene would otherwise
  // carry over into the garage.
  Time::setTimeScale(1.f);
  AudioMixer::setPaused(false);
  // The index has to be brought into range and the cars created before SpawnPlayer, which indexes
  // both lists without checking bounds.
  selectedPlayerCarIndex = selectedGarageCar(garageCars().size());
  CreateCars();
  SpawnPlayer();
  checkDriftLegend();
  analytics().logEvent("Garage_Opened");
}

void MainMenuManager::update() {
  if (Text* label = currencyText.get()) label->text = std::to_string(drift::garageCurrency());
  // There is no operation until OpenScene is called. Once it is done, the bar is left at its last
  // value.
  if (async && !async->isDone())
    if (Slider* bar = loadingBar.get()) bar->setValue(std::clamp(async->progress(), 0.f, 1.f));
}

void MainMenuManager::CreateCars() {
  const auto& cars = garageCars();
  if (cars.empty()) Log::error("garage: the PlayerCars resource lists no cars; nothing to show");
  GameObject* spot = spawnPoint.get();
  VehicleSceneManager* vehicles = VehicleSceneManager::instance();
  for (size_t i = 0; i < cars.size(); ++i) {
    GameObject* car = nullptr;
    if (cars[i].car && spot) {
      const Vector3 at = spot->transform().position();
      const Quaternion facing = spot->transform().rotation();
      // The vehicle manager spawns the car when there is one; without it, or when it returns null,
      // the template is instantiated directly at the same place.
      Car* spawned = vehicles ? vehicles->spawnCar(*cars[i].car, at, facing) : nullptr;
      car = spawned ? &spawned->gameObject() : world().instantiate(*cars[i].car, at, facing);
      // Show pieces on the turntable: they turn with it and never drive.
      car->transform().setParent(&spot->transform());
      if (Car* c = car->getComponent<Car>()) c->engineRunning = false;
      if (Rigidbody* body = car->getComponent<Rigidbody>()) body->setIsKinematic(true);
      // Every car starts hidden; SpawnPlayer activates the selected one.
      car->setActive(false);
    }
    // A null is stored too when an entry has no template or the spawn point is missing. Skipping
    // it would shift later cars away from their list index.
    spawnedPlayerCars.emplace_back(car);
    // The share is taken from the index before it advances, so four cars give 0, 0.25, 0.5 and
    // 0.75.
    if (Slider* bar = loadingBar.get()) bar->setValue(std::clamp(float(i) / float(cars.size()), 0.f, 1.f));
  }
}

// Shows the car at selectedPlayerCarIndex and matches the buttons to its ownership. It is safe to
// repeat and is called after each change of index or ownership.
void MainMenuManager::SpawnPlayer() {
  const auto& cars = garageCars();
  if (cars.empty()) return;
  const SelectablePlayerCars& entry = cars[size_t(selectedPlayerCarIndex)];
  // Free and unlocked cars get their ownership stored when first shown. This must come before the
  // owned() test below, or they would be offered for sale.
  if (entry.price <= 0 || entry.unlocked) writePref(keys::carOwned(carName(entry)), 1);
  if (owned(entry)) {
    if (GameObject* buy = buyCarButton.get())
      if (Text* label = buy->getComponentInChildren<Text>(true)) label->text.clear();
    setActive(buyCarButton, false);
    setActive(selectCarButton, true);
    setActive(modCarPanel, true);
  } else {
    setActive(selectCarButton, false);
    setActive(modCarPanel, false);
    setActive(buyCarButton, true);
    if (GameObject* buy = buyCarButton.get())
      if (Text* label = buy->getComponentInChildren<Text>(true)) label->text = "BUY FOR\n" + std::to_string(entry.price);
  }
  // Everything is hidden first, so the previous car need not be remembered and two cars never
  // overlap on the spot.
  for (const Ref<GameObject>& car : spawnedPlayerCars) setActive(car, false);
  currentCar = spawnedPlayerCars[size_t(selectedPlayerCarIndex)];
  GameObject* shown = currentCar.get();
  // With no car in this slot, the buttons are already set and the bars stay as they were.
  if (!shown) return;
  shown->setActive(true);
  Car* car = shown->getComponent<Car>();
  if (VehicleSceneManager* vehicles = VehicleSceneManager::instance(); vehicles && car)
    vehicles->setActivePlayerVehicle(car);
  if (CustomizationLoader* looks = shown->getComponent<CustomizationLoader>()) looks->apply();
  if (!car) return;
  setBar(speed, drift::speedBar(car->maxSpeed));
  setBar(handling, drift::handlingBar(tractionStrength(*shown)));
  setBar(brake, drift::brakeBar(car->brakeTorque));
}

// Buys the shown car if the balance covers its price; an exact match is enough. With 320 coins and
// a price of 500, the popup asks for 180 more and nothing is changed.
void MainMenuManager::BuyCar() {
  const auto& cars = garageCars();
  if (cars.empty()) return;
  const SelectablePlayerCars& entry = cars[size_t(selectedPlayerCarIndex)];
  const int balance = drift::garageCurrency();
  if (balance < entry.price) {
    InfoPopup::showPopup("Not Enough Coins",
                         "You have to earn " + std::to_string(entry.price - balance) + " more coins to buy this car",
                         PopupKind::NotEnoughMoney);
    return;
  }
  drift::changeGarageCurrency(-entry.price);
  // Ownership has to be stored before SpawnPlayer, which reads it back to swap the buy button for
  // the select button.
  writePref(keys::carOwned(carName(entry)), 1);
  analytics().logEvent("Garage_CarBought");
  SpawnPlayer();
  checkCarCollector();
}

// Grants the achievement once each listed car has an ownership key; the key's presence is tested,
// not its value. The empty check matters, since the loop would find nothing missing in an empty
// garage and grant it.
void MainMenuManager::checkCarCollector() {
  const auto& cars = garageCars();
  if (cars.empty()) return;
  for (const SelectablePlayerCars& entry : cars)
    if (!hasPref(keys::carOwned(carName(entry)))) return;
  drift::grantAchievement(keys::kCarCollector);
}

void MainMenuManager::checkDriftLegend() {
  std::vector<int> best = readIntArray(keys::BestScores.text);
  // Sorting in descending order puts the highest score in front, whatever order was stored. Scores
  // are whole numbers, so the test below passes from 500000 up.
  std::sort(best.begin(), best.end(), std::greater<>());
  if (!best.empty() && best.front() > 499999) drift::grantAchievement(keys::kDriftLegend);
}

void MainMenuManager::SelectPrevious() {
  const int n = static_cast<int>(garageCars().size());
  if (n == 0) return;
  // Wraps to the last car: with four cars, 0 goes to 3 and 3 goes to 2.
  selectedPlayerCarIndex = selectedPlayerCarIndex <= 0 ? n - 1 : selectedPlayerCarIndex - 1;
  SpawnPlayer();
}

void MainMenuManager::SelectNext() {
  const int n = static_cast<int>(garageCars().size());
  if (n == 0) return;
  // Wraps to the first car: with four cars, 3 goes to 0.
  selectedPlayerCarIndex = selectedPlayerCarIndex >= n - 1 ? 0 : selectedPlayerCarIndex + 1;
  SpawnPlayer();
}

// Paging alone stores nothing. The index written here is what selectedGarageCar reads the next
// time the garage starts.
void MainMenuManager::SelectCar() { writePref(keys::SelectedPlayerCarIndex, selectedPlayerCarIndex); }

void MainMenuManager::SelectMode(int index) {
  writePref(keys::SelectedMode, index);
  // Only 0 and 1 are cast, so gameMode always holds a declared mode.
  if (index == 0 || index == 1) gameMode = static_cast<GameMode>(index);
}

// Closes all the panels and then opens the given one. The order matters because that panel may be
// among those just closed; passing null leaves them all closed.
void MainMenuManager::OpenMenu(GameObject* activeMenu) {
  for (const Ref<GameObject>* menu : {&entranceMenu, &carSelectMenu, &sceneSelectMenu, &modeSelectMenu, &creditsMenu,
                                      &optionsMenu, &shopMenu, &loadingMenu})
    setActive(*menu, false);
  if (activeMenu) activeMenu->setActive(true);
}

// Returns at once and keeps the operation for update to poll. It does not show the loading panel
// itself; that takes an OpenMenu call.
void MainMenuManager::OpenScene(int sceneIndex) { async = SceneManager::loadSceneAsync(sceneIndex); }

void MainMenuManager::Save() {}

}  // namespace qz
