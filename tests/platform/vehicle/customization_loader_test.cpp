/*
 * Checks that a car shows the paint, tyres, spoiler and decal stored for its id in Prefs. Each
 * test stores its choices first and then calls makeCar, because the loader reads them when the
 * finished car becomes active. The results are read back from the active flags of the part
 * objects, through shown, and from the material that the fixture shares with the loader.
 */
#include "platform/vehicle/customization_loader.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/engine/game_object.h"
#include "platform/engine/world.h"
#include "platform/prefs/prefs.h"
#include "platform/services/log.h"
#include "support/test_world.h"

namespace qz {
namespace {

// A car with two wheels of three tyre models each, two spoilers, three decals and a paint.
class CustomizationLoaderTest : public test::TestWorld {
 protected:
  // The car is put together between beginBuild and endBuild, so the loader has its id, colours and
  // part lists before it applies anything. Choices must be in Prefs before this call; the tests
  // read the result right after it, without running a frame.
  CustomizationLoader* makeCar(int id) {
    world.beginBuild();
    GameObject* car = world.createObject("Car");
    auto* loader = car->addComponent<CustomizationLoader>();
    loader->playerID = id;
    loader->defaultColor = Color::red();
    loader->colors = {Color::white(), Color::blue(), Color::green()};
    // The fixture keeps its own pointer to the material, which lets a test read the colour the
    // loader put on it.
    paint_ = std::make_shared<Material>("CarBody");
    loader->paintMaterials = {paint_};
    auto child = [&](const std::string& name) { return world.createObject(name, &car->transform()); };
    for (const char* wheel : {"FL", "FR"}) {
      CarTyreModels w{wheel, {}};
      for (int t = 0; t < 3; ++t) w.Models.push_back(child(std::string(wheel) + "_tyre" + std::to_string(t)));
      loader->tyres.push_back(w);
    }
    for (int i = 0; i < 2; ++i) loader->spoilers.push_back(child("spoiler" + std::to_string(i)));
    for (int i = 0; i < 3; ++i) loader->decals.push_back(child("decal" + std::to_string(i)));
    world.endBuild();
    return loader;
  }
  // Gives the index of the one active item, -1 when none is active and -2 when several are. With
  // items 0 and 2 both on, the count is 2 and the result -2, so a part left showing beside the
  // chosen one cannot pass for a correct choice.
  static int shown(const std::vector<Ref<GameObject>>& items) {
    int which = -1, count = 0;
    for (size_t i = 0; i < items.size(); ++i)
      if (items[i]->activeSelf()) {
        which = int(i);
        ++count;
      }
    return count > 1 ? -2 : which;
  }

  std::shared_ptr<Material> paint_;
};

TEST_F(CustomizationLoaderTest, NothingStoredShowsTheFactoryCar) {
  CustomizationLoader* car = makeCar(4);
  EXPECT_EQ(car->bodyColor, Color::red());  // colour 0 is the default, not colors[0]
  EXPECT_EQ(paint_->color(), Color::red());
  // Tyres fall back to model 0 on both wheels, as a car needs some; spoilers and decals fall back
  // to none.
  for (const auto& w : car->tyres) EXPECT_EQ(shown(w.Models), 0);
  EXPECT_EQ(shown(car->spoilers), -1);
  EXPECT_EQ(shown(car->decals), -1);
}

TEST_F(CustomizationLoaderTest, StoredChoicesOfThisCarAreShownWhenItBecomesActive) {
  Prefs::setInt("PlayerColor4playerStats", 2);
  Prefs::setInt("PlayerTyres4", 1);
  Prefs::setInt("PlayerSpoilers4", 0);
  Prefs::setInt("PlayerDecals4", 2);
  // This key begins with car 4's whole key, so a match by prefix could pick up model 2 instead of
  // 1.
  Prefs::setInt("PlayerTyres41", 2);  // another car's key: car 41
  CustomizationLoader* car = makeCar(4);
  EXPECT_EQ(paint_->color(), Color::green());
  for (const auto& w : car->tyres) EXPECT_EQ(shown(w.Models), 1);
  EXPECT_EQ(shown(car->spoilers), 0);
  EXPECT_EQ(shown(car->decals), 2);

  // Bought later while the car was away: shown the next time it is activated.
  Prefs::setInt("PlayerSpoilers4", 1);
  // The stored number is picked up on activation, so the object goes off and on again to show
  // spoiler 1 in place of 0.
  car->gameObject().setActive(false);
  car->gameObject().setActive(true);
  EXPECT_EQ(shown(car->spoilers), 1);
}

TEST_F(CustomizationLoaderTest, StaleIdsFallBackWithOneLineEach) {
  // None of the three ids fits its list: 9 is past the three colours, -1 is below the first tyre
  // and 5 is past the two spoilers. Decals have nothing stored, which is no error and adds no
  // line, hence three lines in all.
  Prefs::setInt("PlayerColor7playerStats", 9);
  Prefs::setInt("PlayerTyres7", -1);
  Prefs::setInt("PlayerSpoilers7", 5);
  // The capture has to be open before makeCar, since the loader reports bad ids while the car is
  // being activated.
  LogCapture log;
  CustomizationLoader* car = makeCar(7);
  EXPECT_EQ(log.count("CustomizationLoader"), 3);
  EXPECT_EQ(car->appliedColor, 0);
  for (const auto& w : car->tyres) EXPECT_EQ(shown(w.Models), 0);
  EXPECT_EQ(shown(car->spoilers), -1);
}

}  // namespace
}  // namespace qz
