// The shipped scenes where two places must say the same thing: the mission objective repeats the
// level controller's objectives, and the gameplay cars paint with the showroom's colours (a
// colour bought as id 2 there must be colour 2 on the road). And the mission's pause button and
// end panels stay within reach while a refill or repair panel covers the screen.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "level/controller/MissionObjective.h"
#include "level/controller/QZ_GameController.h"
#include "menus/QZ_Customization.h"
#include "platform/ui/rect_layout.h"
#include "platform/ui/selectable.h"
#include "platform/ui/ui_system.h"
#include "platform/vehicle/customization_loader.h"
#include "support/test_world.h"

namespace qz::test {
namespace {

class ShippedLevels : public TestWorld {
 protected:
  void SetUp() override { loadProject(); }
};

TEST_F(ShippedLevels, TheMissionObjectiveSaysWhatTheLevelControllerSays) {
  ASSERT_TRUE(loadScene("QZ_Gameplay"));
  auto* controller = component<QZ_GameController>("/GameController");
  auto* objective = component<MissionObjective>("/MissionObjective");
  ASSERT_TRUE(controller && objective);
  ASSERT_EQ(objective->levels.size(), controller->levels.size());
  for (size_t i = 0; i < controller->levels.size(); ++i)
    EXPECT_EQ(objective->levels[i].Objectives, controller->levels[i].Objectives) << "level " << i;
  EXPECT_EQ(objective->Game_Elements.objectiveText.get(), controller->Game_Elements.objectiveText.get());
}

TEST_F(ShippedLevels, EveryPlayerCarPaintsWithTheShowroomsColours) {
  ASSERT_TRUE(loadScene("QZ_PlayerSelection"));
  auto* showroom = component<QZ_Customization>("/Canvas/CustomizationPanel");
  ASSERT_TRUE(showroom);
  const std::vector<Color> palette = showroom->allColors;
  for (const char* scene : {"QZ_Gameplay", "QZ_Gameplay_OpenWorld"}) {
    ASSERT_TRUE(loadScene(scene));
    const auto* game = world.findObjectOfType<QZ_GameController>();
    ASSERT_TRUE(game);
    for (const Ref<GameObject>& car : game->freeMode ? game->freeModePlayer : game->players) {
      SCOPED_TRACE(std::string(scene) + " " + car->name());
      const auto* loader = car->getComponent<CustomizationLoader>();
      ASSERT_TRUE(loader);
      ASSERT_EQ(loader->colors.size(), palette.size());
      for (size_t id = 1; id < palette.size(); ++id) EXPECT_EQ(loader->colors[id], palette[id]) << "colour " << id;
      EXPECT_FALSE(loader->paintMaterials.empty()) << "nothing to paint";
    }
  }
}

// The wreck and refill panels hold their free button back until a bar has filled on game time,
// so a panel that covered the pause button, or the panels that come with time frozen, would
// leave no way on.
TEST_F(ShippedLevels, AWreckOrRefillPanelNeverCoversThePauseButtonOrTheLevelsEndPanels) {
  UiSystem::setScreenSize(1280, 720);
  ASSERT_TRUE(loadScene("QZ_Gameplay"));
  // The objective is read and closed first (a popup over everything); then the start countdown,
  // whose numbers cover the middle of the screen, runs out.
  run(0.5f);
  object("/Canvas/ObjectivePanel")->setActive(false);
  run(5.f);
  auto pressable = [this](const char* path) {
    GameObject* widget = object(path);
    if (!widget || !widget->activeInHierarchy()) return false;
    const Rect r = screenRectOf(*widget);
    Graphic* hit = UiSystem::raycast(world, {r.x + r.width / 2, r.y + r.height / 2});
    Selectable* s = hit ? UiSystem::selectableFor(hit->gameObject()) : nullptr;
    return s && &s->gameObject() == widget;
  };
  for (const char* panel : {"/CarConditionUI/DamagePanel", "/CarConditionUI/RefillPanel"}) {
    SCOPED_TRACE(panel);
    object(panel)->setActive(true);
    EXPECT_TRUE(pressable("/Canvas/Controls/Pause"));
    for (const char* end : {"/Canvas/PauseMenu", "/Canvas/LevelFailedPanel", "/Canvas/LevelCompletePanel"}) {
      object(end)->setActive(true);
      EXPECT_TRUE(pressable((std::string(end) + "/Restart").c_str())) << end;
      object(end)->setActive(false);
    }
    object(panel)->setActive(false);
  }
}

}  // namespace
}  // namespace qz::test
