// The game's scene files as the build ships them: in the build order the scene names expect,
// each one accepted by the loader, and the splash scene wired the way the flow needs.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "ads/AdMediation_Handler.h"
#include "core/QZ_SoundManager.h"
#include "core/SplashPanel.h"
#include "core/fakeLoading.h"
#include "core/scene_flow.h"
#include "platform/scene_io/asset_library.h"
#include "platform/services/log.h"
#include "support/test_world.h"

namespace qz {
namespace {

// The library is fetched as each test's fixture is constructed, so a test body can use it at once.
class SceneFilesTest : public test::TestWorld {
 protected:
  AssetLibrary& assets = loadProject();
};

TEST_F(SceneFilesTest, BuildOrderMatchesTheSceneNames) {
  const auto& order = assets.buildOrder();
  // Five scenes at fixed places plus the two looked up by name make seven. Stopping here on a
  // shorter list keeps the indexing below in range.
  ASSERT_GE(order.size(), 7u);
  // An enumerator's value is its scene's place in the build order, so moving a scene without its
  // enumerator fails here.
  for (int i = 0; i < 5; ++i) EXPECT_EQ(order[size_t(i)], sceneName(static_cast<Scenes>(i)));
  // These two are found by name and may stand anywhere in the order.
  EXPECT_NE(std::find(order.begin(), order.end(), kFakeLoadingScene), order.end());
  EXPECT_NE(std::find(order.begin(), order.end(), kOpenWorldScene), order.end());
}

TEST_F(SceneFilesTest, EverySceneOfTheBuildLoads) {
  for (const std::string& name : assets.buildOrder()) {
    SCOPED_TRACE(name);
    LogCapture log;
    std::string error;
    // The error text is streamed only when the check fails, after prepareScene has run.
    EXPECT_NE(assets.prepareScene(name, error), nullptr) << error;
  }
}

TEST_F(SceneFilesTest, LoadingScenesAreWiredToTheirBarsAndServices) {
  LogCapture log;
  ASSERT_TRUE(world.loadSceneNow(sceneName(Scenes::QZ_Splash)));
  auto* splash = world.findByPath("/Splash")->getComponent<SplashPanel>();
  ASSERT_NE(splash, nullptr);
  EXPECT_EQ(splash->NextScene, Scenes::QZ_MainMenu);
  // Compares addresses: the panel must point at this very Image, not at one like it.
  EXPECT_EQ(splash->fillBar.get(), world.findByPath("/Canvas/LoadingBar/Fill")->getComponent<Image>());

  auto* sound = QZ_SoundManager::instance.get();
  ASSERT_NE(sound, nullptr);
  // Being in a persistent scene is what lets the manager outlive the splash scene.
  EXPECT_TRUE(sound->gameObject().scene()->persistent());
  EXPECT_EQ(sound->soundSource.get(), sound->getComponent<AudioSource>());
  ASSERT_NE(sound->buttonMainSound, nullptr);
  EXPECT_EQ(sound->buttonMainSound->name, "button_click");
  EXPECT_NE(sound->AchievementSound, nullptr);
  for (const Ref<GameObject>* music : {&sound->mainMenuSound, &sound->gamePlaySound, &sound->LevelCompelete, &sound->LevelFail}) {
    // A missing reference ends the test before sourceOf is called on it.
    ASSERT_TRUE(*music);
    EXPECT_NE(QZ_SoundManager::sourceOf(*music)->clip, nullptr) << (*music)->name();
  }
  ASSERT_TRUE(AdMediation_Handler::Instance);
  EXPECT_TRUE(AdMediation_Handler::Instance->gameObject().scene()->persistent());

  // The second scene uses the same bar path, so the loader is checked against the Image found
  // after this load.
  ASSERT_TRUE(world.loadSceneNow(kFakeLoadingScene));
  auto* loader = world.findObjectOfType<fakeLoading>();
  ASSERT_NE(loader, nullptr);
  EXPECT_EQ(loader->fillBar.get(), world.findByPath("/Canvas/LoadingBar/Fill")->getComponent<Image>());
}

}  // namespace
}  // namespace qz
