/*
 * Checks camera projection, culling and selection, and the quality settings that go with
 * rendering. The camera tests build cameras in a test world through one helper, then compare
 * results with positions chosen so that the expected answer can be worked out by hand. Culling is
 * probed just inside and just outside each limit, by plane depth and then by true distance. The
 * quality test works on static settings instead, where choosing a level overwrites an earlier
 * shadow choice.
 */
#include "platform/render_data/camera.h"

#include <gtest/gtest.h>

#include "platform/engine/game_object.h"
#include "platform/engine/world.h"
#include "platform/render_data/render_settings.h"
#include "platform/services/log.h"
#include "platform/ui/screen.h"
#include "support/test_world.h"

namespace qz {
namespace {

class CameraTest : public test::TestWorld {
 protected:
  Camera* make(const char* name, Vector3 pos, Vector3 euler) {
    GameObject* o = world.createObject(name);
    o->transform().setPosition(pos);
    o->transform().setEulerAngles(euler);
    return o->addComponent<Camera>();
  }
};

TEST_F(CameraTest, WorldAndScreenPointsRoundTrip) {
  struct Case {
    bool ortho;
    Rect viewport;
  };
  // The last viewport covers the right half of the width and the middle half of the height, so its
  // centre is at 0.75 and 0.5 of the screen. A projection that ignored the viewport would pass the
  // first two cases and fail this one.
  for (Case c : {Case{false, {0, 0, 1, 1}}, Case{true, {0, 0, 1, 1}}, Case{false, {0.5f, 0.25f, 0.5f, 0.5f}}}) {
    SCOPED_TRACE(testing::Message() << "ortho " << c.ortho << " viewport x " << c.viewport.x);
    Camera* cam = make("Cam", {1, 2, 3}, {10, 30, 0});
    cam->orthographic = c.ortho;
    cam->orthographicSize = 8.f;
    cam->rect = c.viewport;
    // A point on the view axis must land in the middle of the viewport. The z of a screen point is
    // the distance along that axis, here 12.
    const Vector3 ahead = cam->transform().position() + cam->transform().forward() * 12.f;
    const Vector3 centre = cam->worldToScreenPoint(ahead);
    const Rect px = cam->pixelRect();
    EXPECT_NEAR(centre.x, px.x + px.width / 2, 1e-2f);
    EXPECT_NEAR(centre.y, px.y + px.height / 2, 1e-2f);
    EXPECT_NEAR(centre.z, 12.f, 1e-4f);
    for (Vector3 p : {Vector3{4, 1, 15}, Vector3{-3, 5, 9}, Vector3{10, -2, 30}}) {
      const Vector3 s = cam->worldToScreenPoint(p);
      // The z returned by the first conversion is passed back in; without that depth a pixel
      // stands for a whole line of points, not for one.
      EXPECT_TRUE(Vector3::approxEqual(cam->screenToWorldPoint(s), p, 2e-3f)) << toString(p);
    }
    // Up on screen is up for a level-ish camera, right is right.
    const Vector3 right = cam->worldToScreenPoint(ahead + cam->transform().right());
    const Vector3 up = cam->worldToScreenPoint(ahead + cam->transform().up());
    EXPECT_GT(right.x, centre.x);
    EXPECT_GT(up.y, centre.y);
    const Ray ray = cam->screenPointToRay({centre.x, centre.y, 0});
    EXPECT_TRUE(Vector3::approxEqual(ray.direction, cam->transform().forward(), 1e-4f));
    world.destroy(&cam->gameObject());
    world.frame(0.f);
  }
}

TEST_F(CameraTest, PerLayerCullDistancesFallBackToTheFarPlane) {
  Camera* cam = make("Cam", {0, 0, 0}, {0, 0, 0});
  // This is the limit for layers without a distance of their own, and the upper bound for those
  // that have one.
  cam->farClipPlane = 1000.f;
  // The ambient camera's table: layer -> metres, every other layer 0.
  const std::pair<int, float> table[] = {{6, 100},  {10, 300}, {13, 200}, {15, 250}, {21, 250},
                                         {22, 300}, {23, 80},  {24, 200}, {25, 300}, {30, 500}};
  // Value-initialised to zeros, and a zero means the far plane, not a distance of nothing: layer 0
  // is expected to reach 1000 below.
  std::array<float, 32> d{};
  for (auto [layer, metres] : table) d[size_t(layer)] = metres;
  cam->layerCullDistances = d;

  auto box = [](float z) { return Bounds({0, 0, z}, {1, 1, 1}); };
  // The boxes sit on the view axis, one unit before and one unit past the limit. For layer 6 they
  // are at 99, seen, and at 101, culled.
  for (auto [layer, metres] : table) {
    EXPECT_TRUE(cam->isVisible(box(metres - 1.f), layer)) << "layer " << layer;
    EXPECT_FALSE(cam->isVisible(box(metres + 1.f), layer)) << "layer " << layer;
  }
  EXPECT_EQ(cam->layerCullDistance(0), 1000.f);
  EXPECT_TRUE(cam->isVisible(box(990.f), 0));
  EXPECT_FALSE(cam->isVisible(box(1010.f), 0));
  // A distance beyond the far plane is cut there.
  cam->layerCullDistances[3] = 5000.f;
  EXPECT_EQ(cam->layerCullDistance(3), 1000.f);

  EXPECT_FALSE(cam->isVisible(box(-20.f), 0)) << "behind the camera";
  EXPECT_FALSE(cam->isVisible(Bounds({200, 0, 20}, {1, 1, 1}), 0)) << "far to the side";
  // Clears bit 23 and leaves the other layers on. The box at 10 is well within that layer's 80, so
  // only the mask can hide it.
  cam->cullingMask = ~(1 << 23);
  EXPECT_FALSE(cam->isVisible(box(10.f), 23)) << "layer left out of the culling mask";

  // Spherical culling measures from the camera's position, not its plane.
  cam->layerCullSpherical = true;
  EXPECT_TRUE(cam->isVisible(Bounds({30, 0, 90}, {1, 1, 1}), 6)) << "plane depth 90 but 95 m away";
  cam->layerCullSpherical = false;
  // The depth is 90, within layer 6's limit of 100, but the distance is the root of 60² + 90²,
  // about 108. So the same box is seen by plane depth and culled by spherical distance. The box
  // before it, at about 95, passes even the spherical test.
  const Bounds offAxis({60, 0, 90}, {1, 1, 1});
  EXPECT_TRUE(cam->isVisible(offAxis, 6));
  cam->layerCullSpherical = true;
  EXPECT_FALSE(cam->isVisible(offAxis, 6));
}

TEST_F(CameraTest, MainIsTheFirstActiveCameraTaggedMainCamera) {
  Camera* other = make("Minimap", {}, {});
  Camera* main = make("Main", {}, {});
  // Two active cameras exist, but neither has the tag yet, and no untagged camera is used in its
  // place.
  EXPECT_EQ(Camera::main(), nullptr);
  main->gameObject().setTag("MainCamera");
  EXPECT_EQ(Camera::main(), main);
  main->gameObject().setActive(false);
  EXPECT_EQ(Camera::main(), nullptr);
  // Depth decides the order of allCameras, while main goes by the tag; the lower depth does not
  // make this camera the main one.
  other->depth = -1.f;
  main->gameObject().setActive(true);
  ASSERT_EQ(Camera::allCameras().size(), 2u);
  EXPECT_EQ(Camera::allCameras().front(), other) << "lowest depth first";
}

TEST(QualitySettingsTest, LevelsApplyTheirShadowsAndBadValuesAreRefused) {
  test::ProcessGuard guard;
  QualitySettings::setLevelNames({"Very Low", "Low", "Medium", "High", "Very High"});
  QualitySettings::setQualityLevel(1);
  EXPECT_EQ(QualitySettings::getQualityLevel(), 1);
  EXPECT_EQ(QualitySettings::shadows(), ShadowQuality::Disable);
  // Changes the shadows without changing the level. The choice lasts until the next level is set,
  // which brings its own value.
  QualitySettings::setShadows(ShadowQuality::HardOnly);
  EXPECT_EQ(QualitySettings::shadows(), ShadowQuality::HardOnly);
  QualitySettings::setQualityLevel(4);
  EXPECT_EQ(QualitySettings::shadows(), ShadowQuality::All);
  // Starts after the valid calls, so the two lines counted below belong to the two refused values.
  LogCapture log;
  // Five names give levels 0 to 4, so 5 is one past the end. It is refused, not clamped, and level
  // 4 stays in force.
  QualitySettings::setQualityLevel(5);
  QualitySettings::setAntiAliasing(3);
  EXPECT_EQ(QualitySettings::getQualityLevel(), 4);
  EXPECT_EQ(QualitySettings::antiAliasing(), 4);
  EXPECT_EQ(log.lines().size(), 2u);
}

}  // namespace
}  // namespace qz
