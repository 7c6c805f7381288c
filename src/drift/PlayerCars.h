#pragma once
// The garage's cars, in display order, from resources/PlayerCars.json; and the wheel list that
// sits beside it (resources/SelectableWheels.json), which the garage does not read yet.
#include <string_view>
#include <vector>

#include "platform/engine/game_object.h"
#include "platform/reflect/field_codec.h"

namespace qz {

class TemplateAsset;

enum class CarType { Racing = 0, Offroad = 1 };
QZ_ENUM(CarType, "Racing", "Offroad");

struct SelectablePlayerCars {
  const TemplateAsset* car = nullptr;  // its name keys the car's ownership
  int price = 0;                       // garage coins
  bool unlocked = false;               // owned from the start
  CarType carType = CarType::Racing;
};
QZ_RECORD(SelectablePlayerCars) {
  r.field("car", &SelectablePlayerCars::car);
  r.field("price", &SelectablePlayerCars::price);
  r.field("unlocked", &SelectablePlayerCars::unlocked);
  r.field("carType", &SelectablePlayerCars::carType);
}

struct PlayerCars {
  static constexpr std::string_view kResourceName = "PlayerCars";
  std::vector<SelectablePlayerCars> playerCars;

  // The resource; null when it is missing or of another type (reported once by the loader).
  static const PlayerCars* Instance();
};
QZ_RECORD(PlayerCars) { r.field("playerCars", &PlayerCars::playerCars); }

struct SelectableWheel {
  const TemplateAsset* wheel = nullptr;
  bool unlocked = false;
  int price = 0;
};
QZ_RECORD(SelectableWheel) {
  r.field("wheel", &SelectableWheel::wheel);
  r.field("unlocked", &SelectableWheel::unlocked);
  r.field("price", &SelectableWheel::price);
}

struct SelectableWheels {
  static constexpr std::string_view kResourceName = "SelectableWheels";
  std::vector<SelectableWheel> wheels;

  static const SelectableWheels* Instance();
};
QZ_RECORD(SelectableWheels) { r.field("wheels", &SelectableWheels::wheels); }

// The garage's selected car index ("SelectedPlayerCarIndex"), within the list: an index the list
// does not have is reported once and reads as 0.
int selectedGarageCar(size_t carCount);

}  // namespace qz
