#pragma once
// A character screen built in code: driver records with a model and a tile (face + owned mark) each,
// the attribute bars, the buy, play, browse and customization buttons, and the tile strip.
#include <string>
#include <vector>

#include "core/core_fixture.h"
#include "menus/QZ_PlayerSelection.h"
#include "platform/ui/image.h"
#include "platform/ui/scrollbar.h"

namespace qz::test {

class PlayerSelectionFixture : public CoreFixture {
 protected:
  template <typename W>
  W* widget(const std::string& name, Transform* parent = nullptr) {
    return world.createObject(name, parent)->addComponent<W>();
  }

  // Builds the screen with these driver records, each given a model object and a tile when it
  // names none (not started: call world.frame to run its first frame).
  QZ_PlayerSelection& build(const std::vector<PlayerAttributes>& drivers) {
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
    for (PlayerAttributes p : drivers) {
      if (!p.PlayerObject) p.PlayerObject = world.createObject("Driver" + std::to_string(p.playerID));
      if (!p.SelectionPanal) {
        GameObject* tile = world.createObject("Tile" + std::to_string(p.playerID));
        world.createObject("Face", &tile->transform());
        world.createObject("Owned", &tile->transform())->setActive(false);
        p.SelectionPanal = tile;
      }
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
