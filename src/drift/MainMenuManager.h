#pragma once
// The garage: every car of PlayerCars stands on the turntable spot, one shown at a time. The
// player pages through them, sees three performance bars, buys a car with the garage's own coins
// ("Currency") or selects an owned one, picks a mode and opens the other panels; the drift run
// is loaded in the background behind the loading panel.
#include <memory>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/game_object.h"
#include "platform/engine/ref.h"
#include "platform/reflect/reflect.h"

namespace qz {

class AsyncOperation;
class Slider;
class Text;

enum class GameMode { Single = 0, Multi = 1 };
QZ_ENUM(GameMode, "Single", "Multi");

class MainMenuManager : public Component {
 public:
  // The first active garage of the scene, found on first use.
  static MainMenuManager* Instance();

  std::vector<Ref<GameObject>> spawnedPlayerCars;
  int selectedPlayerCarIndex = 0;
  Ref<GameObject> currentCar;
  GameMode gameMode = GameMode::Single;
  Ref<GameObject> spawnPoint;
  Ref<GameObject> entranceMenu, carSelectMenu, sceneSelectMenu, modeSelectMenu, creditsMenu, optionsMenu, shopMenu,
      loadingMenu;
  Ref<Text> currencyText;
  Ref<GameObject> buyCarButton, selectCarButton, modCarPanel;
  Ref<Slider> speed, handling, brake;
  std::shared_ptr<AsyncOperation> async;
  Ref<Slider> loadingBar;

  void start() override;
  void update() override;
  void onDestroy() override;

  void SelectPrevious();
  void SelectNext();
  void BuyCar();
  void SelectCar();
  void SelectMode(int index);
  void OpenMenu(GameObject* activeMenu);
  void OpenScene(int sceneIndex);
  void Save();
  void CreateCars();
  void SpawnPlayer();

  static void describe(TypeBuilder<MainMenuManager>& t);

 private:
  void checkDriftLegend();
  void checkCarCollector();
};

}  // namespace qz
