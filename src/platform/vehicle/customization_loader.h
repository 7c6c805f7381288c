#pragma once
// Puts a car's stored customization on it each time it becomes active: paint colour, tyre
// models, spoiler and decal, as the customization screen stored them for the car's id:
//   "PlayerColor" + id + "playerStats"  colour id (absent: 0, the car's default colour)
//   "PlayerTyres" + id                  tyre id on every wheel (absent: 0)
//   "PlayerSpoilers" + id               spoiler id (absent: no spoiler)
//   "PlayerDecals" + id                 decal id (absent: no decal)
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/ref.h"
#include "platform/math/color.h"
#include "platform/reflect/field_codec.h"
#include "platform/render_data/material.h"

namespace qz {

template <typename T>
class TypeBuilder;

// One wheel's tyre models, by tyre id.
struct CarTyreModels {
  std::string name;
  std::vector<Ref<GameObject>> Models;
};
QZ_RECORD(CarTyreModels) {
  r.field("name", &CarTyreModels::name);
  r.field("Models", &CarTyreModels::Models);
}

class CustomizationLoader : public Component {
 public:
  // ---- scene ----
  int playerID = 0;
  Color defaultColor = Color::white();
  std::vector<Color> colors;  // paint by colour id; id 0 is always defaultColor
  std::vector<std::shared_ptr<Material>> paintMaterials;
  bool applyColor = true;
  std::vector<CarTyreModels> tyres;
  std::vector<Ref<GameObject>> spoilers;
  std::vector<Ref<GameObject>> decals;

  // ---- what was applied ----
  int appliedColor = 0;
  Color bodyColor = Color::white();
  int appliedTyres = 0;
  int appliedSpoiler = -1;  // -1: none
  int appliedDecal = -1;

  static std::string colorKey(int playerID);
  static std::string tyresKey(int playerID);
  static std::string spoilerKey(int playerID);
  static std::string decalsKey(int playerID);

  // Reads the store and shows the choices.
  void apply();

  static void describe(TypeBuilder<CustomizationLoader>& t);

  void onEnable() override { apply(); }
};

}  // namespace qz
