#pragma once
// A character screen built in code: drivers with a model and a tile (face + owned mark) each,
// the attribute bars, the buy, play, browse and customization buttons, and the tile strip.
#include <string>
#include <vector>

#include "core/core_fixture.h"
#include "menus/QZ_PlayerSelection.h"
#include "platform/ui/image.h"
#include "platform/ui/scrollbar.h"

namespace qz::test {

struct DriverSetup {
  int playerID = 0;
  bool locked = false;
  bool coins = false;
  bool gems = false;
  bool video = false;
  int price = 0;
  int speed = 50, health = 50, acceleration = 50;
};

class PlayerSelectionFixture : public CoreFixture {
 protected:
  template <typename W>
  W* widget(const std::string& name, Transform* parent = nullptr) {
    return world.createObject(name, parent)->addComponent<W>();
  }

  // Builds the screen (not started: call world.frame to run its first frame).
  QZ_PlayerSelection& build(const std::vector<DriverSetup>& drivers) {
    screen = world.createObject("Controller")->addComponent<QZ_PlayerSelection>();
    Selection_Elements& ui = screen->Selection_UI;
    ui.Speed_Bar = widget<Image>("Speed");
    ui.Handling_Bar = widget<Image>("Handling");
    ui.Acceleration_Bar = widget<Image>("Acceleration");
    for (Image* bar : {ui.Speed_Bar.get(), ui.Handling_Bar.get(), ui.Acceleration_Bar.get()}) bar->setFillAmount(0.f);
    ui.PlayBtn = widget<Button>("Play");
    ui.NextBtn = &widget<Button>("Next")->gameObject();
    ui.PrevBtn = &widget<Button>("Previous")->gameObject();
    ui.BuyButton = widget<Button>("BuyCoins");
    ui.buywithGems = widget<Button>("BuyGems");
    ui.buywithWatchVideo = widget<Button>("BuyVideo");
    ui.playerPrice = widget<Text>("PriceText");
    ui.priceObject = world.createObject("Price");
    ui.customizedButton = world.createObject("Customize");
    screen->unsufficintCash = world.createObject("NotEnoughCoins");
    screen->unsufficintCash->setActive(false);
    screen->CarSelection = widget<Scrollbar>("Strip");
    screen->CarSelection->setValue(0.3f);
    for (const DriverSetup& d : drivers) {
      PlayerAttributes p;
      p.playerID = d.playerID;
      p.PlayerObject = world.createObject("Driver" + std::to_string(d.playerID));
      p.Speed = d.speed;
      p.Health = d.health;
      p.Acceleration = d.acceleration;
      p.Locked = d.locked;
      p.UnlockThroughCoins = d.coins;
      p.UnlockThroughGems = d.gems;
      p.UnlockThroughWatchVideo = d.video;
      p.CoinsPrice = d.price;
      GameObject* tile = world.createObject("Tile" + std::to_string(d.playerID));
      world.createObject("Face", &tile->transform());
      world.createObject("Owned", &tile->transform())->setActive(false);
      p.SelectionPanal = tile;
      screen->Players.push_back(p);
    }
    return *screen;
  }

  bool active(const Ref<GameObject>& o) const { return o && o->activeSelf(); }
  template <typename W>
  bool active(const Ref<W>& w) const { return w && w->gameObject().activeSelf(); }
  bool interactable(const Ref<GameObject>& o) const { return o->getComponent<Button>()->interactable; }
  bool ownedMark(int driver) const {
    return screen->Players[size_t(driver)].SelectionPanal->transform().child(1).gameObject().activeSelf();
  }

  QZ_PlayerSelection* screen = nullptr;
};

}  // namespace qz::test
