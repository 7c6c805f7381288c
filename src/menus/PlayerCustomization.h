#pragma once
// Sits on a car model: its id in the customization keys, its factory colour and its part models.
// Whenever the car becomes active it shows the stored tyres, spoiler and decal; the
// customization panel previews other parts on it and stores the ones bought.
#include <string>
#include <vector>

#include "platform/engine/world.h"
#include "platform/math/color.h"
#include "platform/reflect/reflect.h"

namespace qz {

// One wheel's tyre models, by tyre id.
struct TyresModel {
  std::string name;
  std::vector<Ref<GameObject>> Models;
};
QZ_RECORD(TyresModel) {
  r.field("name", &TyresModel::name);
  r.field("Models", &TyresModel::Models);
}

class PlayerCustomization : public Component {
 public:
  static constexpr int kBought = 2;  // purchase keys

  // The car that became active last.
  static inline Ref<PlayerCustomization> instance;

  int playerID = 0;
  Color defaultColor = Color::white();  // colour id 0
  std::vector<TyresModel> tyres;        // one per wheel
  std::vector<Ref<GameObject>> spoilers;
  std::vector<Ref<GameObject>> decals;
  int activeTyresID = 0;  // previewed last
  int activeSpoilerID = 0;
  int activeDecalsID = 0;

  void onEnable() override;
  void onDestroy() override;

  // Show the stored choice (tyres absent: 0; spoiler or decal absent: none).
  void checkTyres();
  void checkSpoilers();
  void checkDecals();
  // Show the active id, whatever is stored.
  void updateTyres();
  void updateSpoilers();
  void updateDecals();
  // Show the active id and store it as applied and bought.
  void buyTyres();
  void buySpoilers();
  void buyDecals();

  static void describe(TypeBuilder<PlayerCustomization>& t);

 private:
  void showTyres(int id);
};

}  // namespace qz
