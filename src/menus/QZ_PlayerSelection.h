#pragma once
// The character selection screen: browse the drivers one at a time with their three attribute
// bars and price, buy a locked one with coins, gems or a rewarded video, open car customization
// (a panel of the same scene) and start the chosen level with the chosen driver.
//
// Ownership lives in the store ("UnlockedPlayer" + id = "Purchased") and is re-read on every
// refresh; `Locked` of every driver but the first is only a copy of it. The first driver is free
// when the scene says so.
#include <string_view>
#include <vector>

#include "core/scene_flow.h"
#include "platform/engine/callback_list.h"
#include "platform/engine/world.h"
#include "platform/reflect/reflect.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/scrollbar.h"
#include "platform/ui/text.h"

namespace qz {

// The screen's widgets.
struct Selection_Elements {
  Ref<Image> Speed_Bar;
  Ref<Image> Handling_Bar;
  Ref<Image> Acceleration_Bar;
  Ref<Button> PlayBtn;
  Ref<GameObject> NextBtn;  // carries the next button
  Ref<GameObject> PrevBtn;  // carries the previous button
  Ref<Button> BuyButton;    // with coins
  Ref<Button> buywithGems;
  Ref<Button> buywithWatchVideo;
  Ref<Text> playerPrice;
  Ref<GameObject> priceObject;
  Ref<GameObject> customizedButton;
};
QZ_RECORD(Selection_Elements) {
  r.field("Speed_Bar", &Selection_Elements::Speed_Bar);
  r.field("Handling_Bar", &Selection_Elements::Handling_Bar);
  r.field("Acceleration_Bar", &Selection_Elements::Acceleration_Bar);
  r.field("PlayBtn", &Selection_Elements::PlayBtn);
  r.field("NextBtn", &Selection_Elements::NextBtn);
  r.field("PrevBtn", &Selection_Elements::PrevBtn);
  r.field("BuyButton", &Selection_Elements::BuyButton);
  r.field("buywithGems", &Selection_Elements::buywithGems);
  r.field("buywithWatchVideo", &Selection_Elements::buywithWatchVideo);
  r.field("playerPrice", &Selection_Elements::playerPrice);
  r.field("priceObject", &Selection_Elements::priceObject);
  r.field("customizedButton", &Selection_Elements::customizedButton);
}

// One driver character.
struct PlayerAttributes {
  int playerID = 0;  // in the purchase key
  Ref<GameObject> PlayerObject;  // active only while shown
  int Speed = 0;         // 0-100
  int Health = 0;        // 0-100, shown on the handling bar
  int Acceleration = 0;  // 0-100
  bool Locked = false;
  bool UnlockThroughGems = false;
  bool UnlockThroughWatchVideo = false;
  bool UnlockThroughCoins = false;
  int CoinsPrice = 0;  // in coins, or in gems for a gem character
  Ref<GameObject> SelectionPanal;  // the tile in the strip; its second child is the owned mark
};
QZ_RECORD(PlayerAttributes) {
  r.field("playerID", &PlayerAttributes::playerID);
  r.field("PlayerObject", &PlayerAttributes::PlayerObject);
  r.field("Speed", &PlayerAttributes::Speed);
  r.field("Health", &PlayerAttributes::Health);
  r.field("Acceleration", &PlayerAttributes::Acceleration);
  r.field("Locked", &PlayerAttributes::Locked);
  r.field("UnlockThroughGems", &PlayerAttributes::UnlockThroughGems);
  r.field("UnlockThroughWatchVideo", &PlayerAttributes::UnlockThroughWatchVideo);
  r.field("UnlockThroughCoins", &PlayerAttributes::UnlockThroughCoins);
  r.field("CoinsPrice", &PlayerAttributes::CoinsPrice);
  r.field("SelectionPanal", &PlayerAttributes::SelectionPanal);
}

class QZ_PlayerSelection : public Component {
 public:
  static constexpr int kOwnedMarkChild = 1;  // of a tile

  // The scene-wide single instance, set when created; the customization panel reads it.
  static inline Ref<QZ_PlayerSelection> instance;

  Scenes PreviousScene = Scenes::QZ_LevelSelection;  // where the back button goes
  Scenes NextScene = Scenes::QZ_Gameplay;            // where the play button goes
  Selection_Elements Selection_UI;
  std::vector<PlayerAttributes> Players;  // in display order
  int current = 0;                        // index in Players of the driver shown
  Ref<GameObject> mainCamera;             // the customization panel moves it too
  Ref<GameObject> cameraDefaultPosition;  // the camera's home pose on this screen
  // While true the camera glides home every frame; leaving customization sets it.
  bool defaultPosition = false;
  bool ifCustomization = true;  // whether the customization button is offered at all
  CallbackList onCustomization;        // opens the customization panel
  CallbackList backtoPlayerSelection;  // run by the customization panel when it closes
  Ref<GameObject> env;                 // the screen's 3D set, shown when created
  Ref<GameObject> unsufficintCash;     // the not-enough-coins panel
  Ref<Scrollbar> CarSelection;         // scroll bar of the tile strip

  void awake() override;
  void start() override;
  void update() override;
  void onDestroy() override;

  // Shows the driver at `current`: model, buy buttons, price, ownership, play and browse buttons.
  void GetPlayerInfo();

  // ---- buttons ----
  void Previous();
  void Next();
  void NextPlayer(int i);
  void buyPlayer();
  void buyPlayerwatchvedio();
  void PlayLevel();
  void BackBtn();
  void cutmizationActive();
  void playBtnSound();
  // Re-reads ownership of every driver but the first from the store.
  void checkPlayerPurchasing();
  // The reward of the video buttons: the driver shown when the reward arrives is bought.
  void buyWithWatchVideo();

  // One frame's step of the camera gliding to `pose` (half the way at normal time).
  void moveCameraToward(const Transform& pose);

  static void describe(TypeBuilder<QZ_PlayerSelection>& t);

 private:
  PlayerAttributes* shown();
  void markPurchased(PlayerAttributes& p);
  void showRewardedVideo();
};

}  // namespace qz
