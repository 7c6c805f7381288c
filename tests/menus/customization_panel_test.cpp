/*
 * Drives the car customization panel through previewing, buying, applying and backing out, and
 * checks the stored keys, the parts or paint on the car, and the item labels. Choosing an item
 * shows it at once, but it is stored as applied only if it is bought or needs no purchase;
 * otherwise a buy button appears. Buying acts on the last item chosen and costs 100 coins. Going
 * back puts the stored choice on the car again. The camera tests check that the panel takes the
 * screen's camera over and hands it back on closing.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "core/QZ_SaveData.h"
#include "core/pref_keys.h"
#include "menus/PlayerCustomization.h"
#include "menus/QZ_Customization.h"
#include "player_selection_fixture.h"
#include "platform/ui/text.h"
#include "platform/vehicle/customization_loader.h"

namespace qz::test {
namespace {

const Color kFactory{0.8f, 0.1f, 0.1f, 1.f};

// A character screen with one driver whose car has two wheels of three tyres, three spoilers,
// three decals and one paint material, and the customization panel (inactive until opened).
class CustomizationPanel : public PlayerSelectionFixture {
 protected:
  void SetUp() override {
    PlayerSelectionFixture::SetUp();
    build({{.playerID = 0}});
    GameObject* carObject = world.createObject("Car", &screen->Players[0].PlayerObject->transform());
    carObject->setActive(false);  // shows its parts when it becomes active, once they exist
    car = carObject->addComponent<PlayerCustomization>();
    car->playerID = 1;
    car->defaultColor = kFactory;
    for (const char* wheel : {"FL", "FR"}) car->tyres.push_back({wheel, models(3, wheel)});
    car->spoilers = models(3, "Spoiler");
    car->decals = models(3, "Decal");
    paint = std::make_shared<Material>("Paint");
    carObject->setActive(true);

    GameObject* panelObject = world.createObject("Panel");
    // Kept inactive while its lists are filled; open() then switches it on with everything in
    // place.
    panelObject->setActive(false);
    panel = panelObject->addComponent<QZ_Customization>();
    panel->allColors = {Color::white(), Color{0, 0, 1, 1}, Color{0, 1, 0, 1}};
    panel->Players = {playerStats{{paint}}};
    panel->UI_ColorsObj = itemButtons(3, "Colour");
    panel->UI_TyresObj = itemButtons(3, "Tyre");
    panel->UI_SpoilersObj = itemButtons(3, "SpoilerItem");
    // Thirteen buttons although the car has three decal models, so that item 12 exists for the
    // purchase key test.
    panel->UI_DecalsObj = itemButtons(13, "DecalItem");
    for (Ref<GameObject>* o : {&panel->insufficentCash, &panel->successfullyPurchased, &panel->buyColorsBtn,
                               &panel->buyTyresBtn, &panel->buySpoilerBtn, &panel->buyDecalsBtn}) {
      *o = world.createObject("Widget");
      (*o)->setActive(false);
    }
    world.frame(1.f / 60);
  }

  std::vector<Ref<GameObject>> models(int n, const std::string& name) {
    std::vector<Ref<GameObject>> out;
    for (int i = 0; i < n; ++i) out.push_back(world.createObject(name + std::to_string(i), &car->transform()));
    return out;
  }
  std::vector<Ref<GameObject>> itemButtons(int n, const std::string& name) {
    std::vector<Ref<GameObject>> out;
    for (int i = 0; i < n; ++i) {
      GameObject* b = world.createObject(name + std::to_string(i));
      world.createObject("Price", &b->transform())->addComponent<Text>();
      out.push_back(b);
    }
    return out;
  }
  static std::string label(const Ref<GameObject>& item) {
    return item->transform().child(0).gameObject().getComponent<Text>()->text;
  }
  // A second active item turns the result into -2, and it stays there for any further one.
  static int shown(const std::vector<Ref<GameObject>>& items) {
    int found = -1;
    for (int i = 0; i < int(items.size()); ++i)
      if (items[size_t(i)]->activeSelf()) found = found == -1 ? i : -2;
    return found;  // -1 none, -2 several
  }
  void open() { panel->gameObject().setActive(true); }

  PlayerCustomization* car = nullptr;
  QZ_Customization* panel = nullptr;
  std::shared_ptr<Material> paint;
};

TEST_F(CustomizationPanel, ColourPreviewPaintsWithoutStoringAndBackRestoresTheApplied) {
  // Opening the panel overwrites this grey with the car's defaultColor, which is what makes colour
  // 0 the factory colour.
  panel->allColors[0] = Color{0.5f, 0.5f, 0.5f, 1.f};  // the car's factory colour wins
  open();
  EXPECT_EQ(panel->allColors[0], kFactory);
  // Car 1, item 2; the stored value 2 marks an item as bought.
  Prefs::setInt("colorPurchased12", 2);
  panel->updateColor(2);  // bought: also applied
  EXPECT_EQ(Prefs::getInt("PlayerColor1playerStats", -1), 2);
  // Colour 1 is not bought: the paint turns blue and the buy button shows, but the applied colour
  // stays 2.
  panel->updateColor(1);
  EXPECT_EQ(paint->color(), (Color{0, 0, 1, 1}));
  EXPECT_TRUE(panel->buyColorsBtn->activeSelf());
  EXPECT_EQ(Prefs::getInt("PlayerColor1playerStats", -1), 2);
  panel->backBtn();
  EXPECT_EQ(paint->color(), (Color{0, 1, 0, 1}));
  // With no colour applied, going back falls to colour 0, by now the factory colour.
  Prefs::deleteKey("PlayerColor1playerStats");
  panel->backBtn();
  EXPECT_EQ(paint->color(), kFactory);
}

TEST_F(CustomizationPanel, ExactlyOneHundredCoinsBuyAnItemAndLessBuyNothing) {
  open();
  panel->updateTyres(2);
  // One coin short: neither the purchase key nor the applied key may be written.
  QZ_SaveData::Instance().Coins(99);
  panel->buyTyres();
  EXPECT_TRUE(panel->insufficentCash->activeSelf());
  EXPECT_FALSE(Prefs::hasKey("tyrePurchased12") || Prefs::hasKey("PlayerTyres1"));
  // Tyre 2 is still the chosen item after the refusal, so it isn't chosen a second time. The price
  // takes all 100 coins.
  QZ_SaveData::Instance().Coins(100);
  panel->buyTyres();
  EXPECT_EQ(QZ_SaveData::Instance().Coins(), 0);
  EXPECT_EQ(Prefs::getInt("tyrePurchased12"), 2);
  EXPECT_EQ(Prefs::getInt("PlayerTyres1"), 2);
  EXPECT_EQ(label(panel->UI_TyresObj[2]), "Purchased");
  EXPECT_EQ(label(panel->UI_TyresObj[1]), "Price:100");
  EXPECT_TRUE(panel->successfullyPurchased->activeSelf());
  car->gameObject().setActive(false);
  car->gameObject().setActive(true);  // re-shown from the store
  for (const TyresModel& w : car->tyres) EXPECT_EQ(shown(w.Models), 2);
}

TEST_F(CustomizationPanel, WithoutASpoilerKeyNoSpoilerShowsUntilSpoilerZeroIsChosen) {
  // An absent spoiler key means no spoiler, whereas an absent tyre key means tyre 0. A read of the
  // spoiler key therefore needs a default other than 0.
  EXPECT_EQ(shown(car->spoilers), -1);
  EXPECT_EQ(shown(car->tyres[0].Models), 0) << "tyres read 0 when absent";
  open();
  panel->updateSpoiler(1);  // unbought preview
  EXPECT_EQ(shown(car->spoilers), 1);
  EXPECT_TRUE(panel->buySpoilerBtn->activeSelf());
  panel->backBtn();
  EXPECT_EQ(shown(car->spoilers), -1);
  // Spoiler 0 applies without a purchase. The read below defaults to -1, so a 0 can come only from
  // the stored key.
  panel->updateSpoiler(0);
  EXPECT_EQ(shown(car->spoilers), 0);
  EXPECT_EQ(Prefs::getInt("PlayerSpoilers1", -1), 0);
}

// Ids are joined without a separator, so car 1 item 12 and car 11 item 2 share a purchase key.
// Stored data relies on these keys: they must stay as they are.
TEST_F(CustomizationPanel, PurchaseKeysOfDifferentCarsCollide) {
  QZ_SaveData::Instance().Coins(100);
  open();
  panel->Decals();
  panel->updateDecals(12);
  panel->buyDecals();
  EXPECT_EQ(Prefs::getInt("decalsPurchased112"), 2);

  // Id 11 and item 2 join to 112, just as id 1 and item 12 did, so the purchase made above also
  // counts for this car.
  car->playerID = 11;
  panel->isDecalPurchased();
  EXPECT_EQ(label(panel->UI_DecalsObj[2]), "Purchased") << "car 11's decal 2 reads car 1's decal 12";
  // The shared key marks it as bought, so choosing it applies it straight away and offers no buy
  // button.
  panel->updateDecals(2);
  EXPECT_FALSE(panel->buyDecalsBtn->activeSelf());
  EXPECT_EQ(Prefs::getInt("PlayerDecals11"), 2);

  struct Keys {
    std::string a, b;
  } const cases[] = {
      {keys::colorPurchased(1, 12).text, keys::colorPurchased(11, 2).text},
      {keys::tyrePurchased(1, 12).text, keys::tyrePurchased(11, 2).text},
      {keys::spoilerPurchased(1, 12).text, keys::spoilerPurchased(11, 2).text},
  };
  for (const Keys& k : cases) EXPECT_EQ(k.a, k.b);
  EXPECT_EQ(keys::colorPurchased(1, 12).text, "colorPurchased112");
}

// The gameplay scenes' cars read what this panel stores.
TEST_F(CustomizationPanel, TheGameplayLoaderReadsTheAppliedKeys) {
  // If the two sets of names drifted apart, the panel would store a choice that the loader doesn't
  // find.
  for (int pid : {0, 3, 11}) {
    EXPECT_EQ(CustomizationLoader::colorKey(pid), keys::playerColor(pid).text);
    EXPECT_EQ(CustomizationLoader::tyresKey(pid), keys::playerTyres(pid).text);
    EXPECT_EQ(CustomizationLoader::spoilerKey(pid), keys::playerSpoilers(pid).text);
    EXPECT_EQ(CustomizationLoader::decalsKey(pid), keys::playerDecals(pid).text);
  }
}

// The screen's camera reaches each category's view while the panel is open (the screen's own
// glide home used to hold it two thirds of the way there), and goes home when it closes.
TEST_F(CustomizationPanel, TheCameraReachesEachCategoryViewAndGoesHomeAfter) {
  auto pose = [this](const char* name, Vector3 at, Vector3 euler) {
    GameObject* o = world.createObject(name);
    o->transform().setPositionAndRotation(at, Quaternion::euler(euler.x, euler.y, euler.z));
    return o;
  };
  GameObject* home = pose("Home", {0.f, 2.2f, -7.f}, {10.f, 0.f, 0.f});
  panel->cameraColorPosition = pose("Color", {4.5f, 2.f, -4.5f}, {12.f, -45.f, 0.f});
  panel->cameraTyrePosition = pose("Tyres", {3.f, 0.8f, 1.4f}, {5.f, -90.f, 0.f});
  panel->cameraSpoilerPosition = pose("Spoiler", {0.f, 3.2f, -6.f}, {22.f, 0.f, 0.f});
  panel->cameraDecalsPosition = pose("Decals", {-4.5f, 1.6f, 0.f}, {5.f, 90.f, 0.f});
  GameObject* camera = pose("Camera", home->transform().position(), {10.f, 0.f, 0.f});
  screen->mainCamera = camera;
  screen->cameraDefaultPosition = home;
  // The screen starts out sending the camera home, so the panel has to take it over for the views
  // to be reached.
  screen->defaultPosition = true;
  // Close enough means within 0.001 units and 0.1 degrees; a camera stopped part of the way fails.
  auto at = [&](const GameObject* view) {
    const Transform& c = camera->transform();
    return (c.position() - view->transform().position()).magnitude() < 1e-3f &&
           Quaternion::angle(c.rotation(), view->transform().rotation()) < 0.1f;
  };
  // 40 frames at 1/60 s give the camera about 0.67 s to arrive.
  auto settle = [this] {
    for (int i = 0; i < 40; ++i) world.frame(1.f / 60);
  };

  open();
  QZ_Customization& p = *panel;
  const std::pair<std::function<void()>, GameObject*> categories[] = {
      {[&p] { p.colors(); }, p.cameraColorPosition.get()},
      {[&p] { p.tyres(); }, p.cameraTyrePosition.get()},
      {[&p] { p.Spoilers(); }, p.cameraSpoilerPosition.get()},
      {[&p] { p.Decals(); }, p.cameraDecalsPosition.get()}};
  // The views are taken one after another without closing the panel, so each later move starts
  // from the previous category's view.
  for (const auto& [choose, view] : categories) {
    choose();
    settle();
    EXPECT_TRUE(at(view)) << view->name();
  }
  panel->gameObject().setActive(false);
  settle();
  EXPECT_TRUE(at(home));
}

TEST_F(CustomizationPanel, LeavingSendsTheCameraHome) {
  open();
  // Cleared by hand, so that finding it set afterwards is the work of closing the panel.
  screen->defaultPosition = false;
  panel->gameObject().setActive(false);
  EXPECT_TRUE(screen->defaultPosition);
}

}  // namespace
}  // namespace qz::test
