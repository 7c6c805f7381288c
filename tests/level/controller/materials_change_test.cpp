/*
 * Checks that a bus in a mission scene wears the body texture whose index is the saved driver's
 * number. Each case saves a driver, builds a scene with some cars and textures, runs one frame and
 * reads the texture's name back from the bus material. The driver must be saved and the log
 * capture opened before the scene is entered, because the choice is over by the end of that frame.
 */
#include "level/controller/MaterialsChange.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "level/controller/level_fixture.h"
#include "platform/render_data/material.h"
#include "platform/render_data/texture.h"
#include "platform/services/log.h"

namespace qz::test {
namespace {

class BusLivery : public LevelFixture {
 protected:
  // The mission scene with `cars` drivers' cars and a bus offering `liveries` body textures.
  void enterWithBus(int cars, int liveries) {
    enterMission({{}}, cars, [this, liveries](QZ_GameController&) {
      GameObject* bus = world.createObject("CityBus");
      body = bus->addComponent<SkinnedMeshRenderer>();
      // The material is made anew for each scene, so a texture put on in one case cannot show up
      // in the next.
      body->setSharedMaterial(std::make_shared<Material>("BusBody"));
      // This texture marks an untouched bus.
      body->sharedMaterial()->setMainTexture(Textures::find("factory"));
      auto* livery = bus->addComponent<MaterialsChange>();
      livery->BusBodyMesh = body;
      for (int i = 0; i < liveries; ++i) livery->BusBodyTextures.push_back(Textures::find("livery" + std::to_string(i)));
    });
    world.frame(kStep);
  }
  std::string shownTexture() const {
    const Texture* t = body->sharedMaterial()->mainTexture();
    return t ? t->name : "<none>";
  }
  SkinnedMeshRenderer* body = nullptr;
};

TEST_F(BusLivery, TheBusWearsTheChosenDriversTextureWhenTheLevelHasThatDriversCar) {
  const struct {
    int cars, liveries, driver;
    const char* shown;
    bool reported;
  } cases[] = {
      {3, 3, 1, "livery1", false},
      {3, 3, 0, "livery0", false},
      {3, 2, 2, "factory", true},   // a driver without a texture is reported, the bus keeps its own
      {0, 3, 1, "factory", false},  // a scene without cars dresses nobody
  };
  for (const auto& c : cases) {
    reset();
    QZ_SaveData::Instance().finalPlayer(c.driver);
    LogCapture log;
    enterWithBus(c.cars, c.liveries);
    EXPECT_EQ(shownTexture(), c.shown) << c.cars << " cars, " << c.liveries << " liveries, driver " << c.driver;
    EXPECT_EQ(log.contains("no body texture for driver"), c.reported) << "driver " << c.driver;
  }
}

}  // namespace
}  // namespace qz::test
