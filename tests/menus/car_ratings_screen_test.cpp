// The cars drive as the character screen rates them: the ratings the cars are tuned by (the
// "CarRatings" resource) are the ones the screen's bars show for each driver.
#include <gtest/gtest.h>

#include "menus/PlayerCustomization.h"
#include "menus/QZ_PlayerSelection.h"
#include "platform/engine/game_object.h"
#include "platform/engine/world.h"
#include "platform/render_data/material.h"
#include "platform/render_data/renderer.h"
#include "platform/scene_io/asset_library.h"
#include "platform/services/log.h"
#include "platform/vehicle/car_ratings.h"

namespace qz {
namespace {

// The shipped character screen, loaded as the game loads it.
class CharacterScreen : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(assets.loadProject());
    installSceneIo(world, assets);
    world.setBuildOrder(assets.buildOrder());
    Log::setMuted(true);
    const bool loaded = world.loadSceneNow("QZ_PlayerSelection");
    Log::setMuted(false);
    ASSERT_TRUE(loaded);
  }
  void TearDown() override { world.destroyAllObjects(); }

  AssetLibrary assets{QZ_ASSET_DIR};
  World world;
};

TEST_F(CharacterScreen, RatingsAreTheOnesTheCharacterScreenShows) {
  const QZ_PlayerSelection* screen = world.findObjectOfType<QZ_PlayerSelection>(true);
  ASSERT_NE(screen, nullptr);
  const CarRatingTable* table = Resources::load<CarRatingTable>(CarRatingTable::kResourceName);
  ASSERT_NE(table, nullptr);
  ASSERT_FALSE(screen->Players.empty());
  for (const PlayerAttributes& p : screen->Players) {
    SCOPED_TRACE(p.playerID);
    const CarRatings* r = table->find(p.playerID);
    ASSERT_NE(r, nullptr) << "every driver's car is rated";
    EXPECT_EQ(r->Speed, p.Speed);
    EXPECT_EQ(r->Handling, p.Health) << "the handling bar shows Health";
    EXPECT_EQ(r->Acceleration, p.Acceleration);
  }
}

// Nothing paints the showroom cars until the player picks a colour, so their shared paint must
// start as each car's factory colour (colour 0), not plain white.
TEST_F(CharacterScreen, ShowroomCarsStartInTheirFactoryColour) {
  int cars = 0;
  for (const PlayerCustomization* car : world.findObjectsOfType<PlayerCustomization>(true)) {
    SCOPED_TRACE(car->playerID);
    const Transform* body = car->transform().find("Body");
    ASSERT_NE(body, nullptr);
    const Renderer* r = body->gameObject().getComponent<Renderer>();
    ASSERT_TRUE(r && r->sharedMaterial());
    EXPECT_TRUE(Materials::isShared(r->sharedMaterial().get())) << "the customization panel paints the shared one";
    EXPECT_EQ(r->sharedMaterial()->color(), car->defaultColor);
    ++cars;
  }
  EXPECT_EQ(cars, 4);
}

}  // namespace
}  // namespace qz
