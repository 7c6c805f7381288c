/*
 * Drives a small world through the minimap camera, the switch between corner and full-screen map,
 * the placing of markers, and the message popup. The map tests share a fixture with a player
 * heading east and a camera hung above it. Camera movement and timed hiding take effect through
 * world.frame, so those tests step frames before checking, while map switching and marker views
 * are checked straight after the call. Both the map and the popup can also be reached through a
 * static instance.
 */
#include "platform/minimap/minimap.h"

#include <gtest/gtest.h>

#include "platform/engine/game_object.h"
#include "platform/engine/world.h"
#include "platform/minimap/info_popup.h"
#include "platform/minimap/minimap_camera.h"
#include "platform/render_data/camera.h"
#include "platform/services/log.h"
#include "platform/ui/text.h"
#include "support/test_world.h"

namespace qz {
namespace {

// GoogleTest builds a new fixture for each test, so changes to the camera or map do not leak from
// one test to the next.
class MinimapTest : public test::TestWorld {
 protected:
  void SetUp() override {
    player = world.createObject("Player");
    player->transform().setPosition({100, 2, 50});
    player->transform().setEulerAngles({0, 90, 0});  // heading east (+X)
    GameObject* camObj = world.createObject("MapCamera");
    camObj->addComponent<Camera>();
    cam = camObj->addComponent<MinimapCamera>();
    cam->target = Ref<GameObject>(player);
    cam->height = 80.f;
    cam->size = 40.f;
    map = world.createObject("Map")->addComponent<Minimap>();
    corner = world.createObject("Corner");
    full = world.createObject("Full");
    map->mapCamera = Ref<MinimapCamera>(cam);
    map->miniMapObject = Ref<GameObject>(corner);
    map->fullScreenMapObject = Ref<GameObject>(full);
    map->fullScreenSize = 200.f;
    // The full-screen map starts hidden, as the corner map is the one in use until the first
    // switch.
    full->setActive(false);
    // One frame lets the camera take its place above the player before a test looks at it.
    world.frame(0.02f);
  }
  GameObject* player = nullptr;
  MinimapCamera* cam = nullptr;
  Minimap* map = nullptr;
  GameObject *corner = nullptr, *full = nullptr;
};

TEST_F(MinimapTest, CameraHangsAboveItsTargetAndTurnsWithIt) {
  // The player's height of 2 plus the camera height of 80 gives 82.
  EXPECT_TRUE(Vector3::approxEqual(cam->transform().position(), {100, 82, 50}, 1e-4f));
  EXPECT_TRUE(Vector3::approxEqual(cam->transform().forward(), Vector3::down(), 1e-4f));
  const Camera* c = cam->getComponent<Camera>();
  EXPECT_TRUE(c->orthographic);
  // The map camera's size of 40 has been passed on to the Camera component beside it.
  EXPECT_EQ(c->orthographicSize, 40.f);
  // Turned with the target, what lies ahead of it is straight up the map.
  const Vector2 ahead = cam->worldToMap({120, 2, 50});
  // Map coordinates run from 0 to 1 with the target at 0.5. The size of 40 is half the visible
  // height, so 20 m ahead adds 20 / 80 and lands at 0.75.
  EXPECT_NEAR(ahead.x, 0.5f, 1e-4f);
  EXPECT_NEAR(ahead.y, 0.5f + 20.f / 80.f, 1e-4f);
  EXPECT_TRUE(Vector3::approxEqual(cam->mapToWorld(ahead), {120, 2, 50}, 1e-3f));
  // North up: north is up and east is to the right.
  cam->rotateWithTarget = false;
  player->transform().setPosition({110, 2, 60});
  // The moved player and the changed setting reach the camera when a frame runs, so the lookups
  // have to come after it.
  world.frame(0.02f);
  const Vector2 east = cam->worldToMap({110 + 10, 2, 60});
  const Vector2 north = cam->worldToMap({110, 2, 60 + 10});
  EXPECT_GT(east.x, 0.5f);
  EXPECT_NEAR(east.y, 0.5f, 1e-4f);
  EXPECT_GT(north.y, 0.5f);
  // 41 m north is one metre past the visible half height of 40.
  EXPECT_FALSE(cam->isOnMap({110, 2, 60 + 41.f}));
}

TEST_F(MinimapTest, FullScreenMapSwapsTheMapsAndGivesTheCameraBack) {
  std::vector<bool> changes;
  map->fullScreenChanged.subscribe([&changes](bool on) { changes.push_back(on); });
  map->showFullScreenMap();
  EXPECT_TRUE(map->isFullScreen());
  EXPECT_TRUE(full->activeSelf());
  EXPECT_FALSE(corner->activeSelf());
  EXPECT_EQ(cam->size, 200.f);
  EXPECT_FALSE(cam->rotateWithTarget) << "the full-screen map is north up";
  map->zoomIn();
  // One zoom step takes the size from 200 to 160.
  EXPECT_NEAR(map->zoom(), 160.f, 1e-3f);
  map->showFullScreenMap();  // already open: nothing happens
  map->toggleFullScreenMap();
  EXPECT_FALSE(map->isFullScreen());
  EXPECT_FALSE(full->activeSelf());
  EXPECT_TRUE(corner->activeSelf());
  // Closing brings back the corner map's size and rotation, not the full-screen values.
  EXPECT_EQ(cam->size, 40.f);
  EXPECT_TRUE(cam->rotateWithTarget);
  map->showFullScreenMap();
  EXPECT_NEAR(cam->size, 160.f, 1e-3f) << "the full-screen zoom is kept";
  // The second show call while open added no entry, so listeners hear about real changes and not
  // about every call.
  EXPECT_EQ(changes, (std::vector<bool>{true, false, true}));
  EXPECT_EQ(Minimap::instance(), map);
}

TEST_F(MinimapTest, MarkersOffTheMapAreDroppedOrHeldAtTheEdge) {
  GameObject* near = world.createObject("Garage");
  near->transform().setPosition({100, 0, 40});  // 10 m to the player's right (south)
  near->addComponent<MinimapMarker>();
  GameObject* far = world.createObject("Mission");
  far->transform().setPosition({500, 0, 50});  // 400 m ahead
  far->addComponent<MinimapMarker>()->keepOnEdge = true;
  GameObject* gone = world.createObject("Shop");
  // 550 m from the player and without keepOnEdge, so it gets no view at all and two of the three
  // markers remain.
  gone->transform().setPosition({100, 0, -500});
  gone->addComponent<MinimapMarker>();
  // No frame has run since the markers were added, so the views must be worked out from the
  // present state.
  const auto views = map->markerViews();
  ASSERT_EQ(views.size(), 2u);
  EXPECT_EQ(&views[0].marker->gameObject(), near);
  // The width shown is the height of 80 m times the aspect, so 10 m to the side is divided by
  // both.
  EXPECT_NEAR(views[0].position.x, 0.5f + 10.f / (80.f * cam->aspect()), 1e-4f) << "right of the heading";
  EXPECT_FALSE(views[0].onEdge);
  EXPECT_EQ(&views[1].marker->gameObject(), far);
  EXPECT_TRUE(views[1].onEdge);
  // 400 m ahead would be at 0.5 + 400 / 80 = 5.5, which is pulled back to the upper edge at 1; the
  // sideways position stays centred.
  EXPECT_NEAR(views[1].position.y, 1.f, 1e-4f);
  EXPECT_NEAR(views[1].position.x, 0.5f, 1e-4f);
}

using InfoPopupTest = test::TestWorld;

TEST_F(InfoPopupTest, ShowsTitleTextAndKindUntilHidden) {
  // The static call must report false when there is no popup to show the message on.
  EXPECT_FALSE(InfoPopup::showPopup("Not Enough Coins", "none here", PopupKind::NotEnoughMoney))
      << "no popup in the scene";
  world.beginBuild();  // fields in place before it wakes, as a scene file sets them
  GameObject* root = world.createObject("Popup");
  GameObject* panel = world.createObject("Panel", &root->transform());
  auto* title = world.createObject("Title", &panel->transform())->addComponent<Text>();
  auto* body = world.createObject("Body", &panel->transform())->addComponent<Text>();
  GameObject* coins = world.createObject("CoinsIcon", &panel->transform());
  GameObject* trophy = world.createObject("TrophyIcon", &panel->transform());
  // The popup sits on the root and toggles the child panel, so hiding the panel leaves the popup's
  // own object active.
  auto* popup = root->addComponent<InfoPopup>();
  popup->content = Ref<GameObject>(panel);
  popup->titleText = Ref<Text>(title);
  popup->messageText = Ref<Text>(body);
  popup->notEnoughMoneyIcon = Ref<GameObject>(coins);
  popup->rewardedIcon = Ref<GameObject>(trophy);
  world.endBuild();
  EXPECT_FALSE(panel->activeSelf()) << "hidden until shown";
  ASSERT_EQ(InfoPopup::instance(), popup);

  ASSERT_TRUE(InfoPopup::showPopup("Not Enough Coins", "You have to earn 2000 more coins to buy this car",
                                   PopupKind::NotEnoughMoney));
  EXPECT_TRUE(popup->isVisible());
  EXPECT_TRUE(panel->activeSelf());
  EXPECT_EQ(title->text, "Not Enough Coins");
  EXPECT_EQ(body->text, "You have to earn 2000 more coins to buy this car");
  EXPECT_TRUE(coins->activeSelf());
  EXPECT_FALSE(trophy->activeSelf());

  popup->show("Achievement Unlocked!", "Car Collector!", PopupKind::Rewarded);
  EXPECT_EQ(popup->kind(), PopupKind::Rewarded);
  // A new kind has to switch the earlier icon off as well as its own on, since the popup was not
  // hidden in between.
  EXPECT_FALSE(coins->activeSelf());
  EXPECT_TRUE(trophy->activeSelf());
  // Showing again while visible counts as well.
  EXPECT_EQ(popup->shownCount(), 2);
  popup->hide();
  EXPECT_FALSE(popup->isVisible());
  EXPECT_FALSE(panel->activeSelf());

  // Hiding by itself counts real time, so it also goes while the game is paused.
  popup->autoHideSeconds = 1.f;
  popup->show("Achievement Unlocked!", "Drift Legend!", PopupKind::Rewarded);
  world.setTimeScale(0.f);
  // 40 frames of 0.02 s make 0.8 s, short of the 1 s limit; the 15 below bring it to 1.1 s. With
  // the time scale at 0, a timer on game time would stay at zero.
  for (int i = 0; i < 40; ++i) world.frame(0.02f);
  EXPECT_TRUE(popup->isVisible());
  for (int i = 0; i < 15; ++i) world.frame(0.02f);
  EXPECT_FALSE(popup->isVisible());
  world.destroy(root);
  // A frame of zero length lets the destruction be carried out without moving time on; after it
  // the static instance must no longer point to the popup.
  world.frame(0.f);
  EXPECT_EQ(InfoPopup::instance(), nullptr);
}

}  // namespace
}  // namespace qz
