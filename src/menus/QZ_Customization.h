#pragma once
// The car customization panel of the character screen: paint colours, tyres, spoilers and
// decals for the car of the driver shown, 100 coins an item, bought per car. Previews go
// straight onto the car; the back button puts back what was applied, so an unbought preview
// never outlives the panel. Each category has its own camera view, which the screen's camera
// reaches while the panel is open.
//
// Item 0 of every category is the free default: no purchase key, no price label.
#include <memory>
#include <string_view>
#include <vector>

#include "platform/engine/world.h"
#include "platform/math/color.h"
#include "platform/reflect/reflect.h"
#include "platform/render_data/material.h"
#include "platform/ui/image.h"

namespace qz {

// The paintable materials of one driver's car.
struct playerStats {
  std::vector<std::shared_ptr<Material>> playerMat;
};
QZ_RECORD(playerStats) { r.field("playerMat", &playerStats::playerMat); }

class QZ_Customization : public Component {
 public:
  static constexpr int kItemPrice = 100;
  static constexpr std::string_view kPurchasedLabel = "Purchased";
  static constexpr std::string_view kPriceLabel = "Price:100";

  Ref<Image> defaultColor;      // the swatch of colour 0
  std::vector<Color> allColors;  // by colour id; slot 0 becomes the car's default colour
  // Item buttons by item id; each one's first child holds its price label.
  std::vector<Ref<GameObject>> UI_ColorsObj;
  std::vector<Ref<GameObject>> UI_TyresObj;
  std::vector<Ref<GameObject>> UI_SpoilersObj;
  std::vector<Ref<GameObject>> UI_DecalsObj;
  std::vector<playerStats> Players;  // parallel to the character screen's drivers
  Ref<GameObject> insufficentCash;
  Ref<GameObject> successfullyPurchased;
  Ref<GameObject> buyColorsBtn;
  Ref<GameObject> buyTyresBtn;
  Ref<GameObject> buySpoilerBtn;
  Ref<GameObject> buyDecalsBtn;
  Ref<GameObject> colorBar;
  Ref<GameObject> tyreBar;
  // Camera views by category (their position and rotation).
  Ref<GameObject> cameraColorPosition;
  Ref<GameObject> cameraTyrePosition;
  Ref<GameObject> cameraSpoilerPosition;
  Ref<GameObject> cameraDecalsPosition;

  void onEnable() override;
  void update() override;
  void onDisable() override;

  // ---- category buttons ----
  void colors();
  void tyres();
  void Spoilers();
  void Decals();
  void engines();

  // ---- item buttons (preview) ----
  void updateColor(int colorID);
  void updateTyres(int tyresID);
  void updateSpoiler(int SpoilerID);
  void updateDecals(int DecalsID);

  // ---- buy buttons ----
  void buyColor();
  void buyTyres();
  void buySpoiler();
  void buyDecals();

  void backBtn();
  void playBtnSound();

  // Price labels of each category: "Purchased" or "Price:100".
  void isColorPurchased();
  void isTyrePurchased();
  void isSpoilerPurchased();
  void isDecalPurchased();

  void onStart();
  // Moves the screen's camera one step toward `position`'s pose.
  void updateCameraPosition(GameObject* position);

  static void describe(TypeBuilder<QZ_Customization>& t);

 private:
  // What tells tyres, spoilers and decals apart (defined with the handlers).
  struct PartCategory;
  static const PartCategory kTyres, kSpoilers, kDecals;

  void setCategory(bool colour, bool tyre, bool spoiler, bool decals);
  void hideBuyButtons();
  // The materials of the driver shown; null without the character screen or outside its drivers.
  playerStats* currentCar();
  void paint(int colorID);
  bool hasFunds();
  void previewPart(const PartCategory& part, int id);
  void buyPart(const PartCategory& part);
  // Takes the price, hides the category's buy button and relabels its items.
  void completePurchase(const Ref<GameObject>& buyButton, void (QZ_Customization::*refreshLabels)());

  bool colorPosition = false;
  bool tyrePosition = false;
  bool spoilerPosition = false;
  bool decalsPosition = false;
  int activeColorID = 0;
};

}  // namespace qz
