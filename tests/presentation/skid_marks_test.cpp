// Skid marks of the simple car's wheels and of the main car's wheels, through the real physics.
#include <gtest/gtest.h>

#include <vector>

#include "platform/engine/game_object.h"
#include "platform/physics/layer_mask.h"
#include "platform/physics/rigidbody.h"
#include "platform/physics/wheel_collider.h"
#include "platform/render_data/particle_system.h"
#include "platform/render_data/renderer.h"
#include "platform/services/input.h"
#include "platform/services/log.h"
#include "platform/vehicle/car.h"
#include "presentation/CarSkidMarks.h"
#include "presentation/car.h"
#include "presentation/skidMarks.h"
#include "presentation/skid_trail.h"
#include "platform/render_data/mesh.h"
#include "support/test_world.h"

namespace qz::test {
namespace {

class SkidMarksTest : public TestWorld {
 protected:
  SkidMarksTest() : TestWorld({.step = 0.02f, .physics = true}) {}
  void SetUp() override {
    loadProject();
    ground(400.f)->setLayer(LayerMask::nameToLayer("Road"));
  }
  int marks() const { return skidPiecesAlive(world); }
  std::vector<SkidMarkMesh*> holders() const {
    std::vector<SkidMarkMesh*> out;
    for (const auto& o : world.objects())
      if (auto* m = o->getComponent<SkidMarkMesh>()) out.push_back(m);
    return out;
  }
  GameObject* simpleCar() {
    GameObject* o = spawn("Car_Simple", {0, 0.3f, 0});
    frames(25);  // settle on the suspension
    return o;
  }
  skidMarks* wheel(GameObject* c, const char* name) {
    return c->transform().find(name)->gameObject().getComponent<skidMarks>();
  }
};

TEST_F(SkidMarksTest, SimpleCarMarksOnASlideAndALaunchOnlyAndPiecesRemoveThemselves) {
  GameObject* c = simpleCar();
  ASSERT_TRUE(c);
  EXPECT_EQ(marks(), 0) << "standing still lays nothing";

  // Rolling straight at 6 m/s: the smoke is on, no marks.
  Input::setAxis("Vertical", 0.f);
  c->getComponent<Rigidbody>()->setVelocity({0, 0, 6});
  frames(3);
  EXPECT_EQ(marks(), 0);
  EXPECT_TRUE(wheel(c, "WheelFL")->enableEmission);
  EXPECT_TRUE(wheel(c, "WheelFL")->skidSmoke->getComponent<ParticleSystem>()->emission.enabled);

  // A hard sideways slide: every wheel lays a trail, one piece per frame, the first a zero-area start.
  c->getComponent<Rigidbody>()->setVelocity({9, 0, 0});
  frames(5);
  const int slid = marks();
  EXPECT_GE(slid, 12);
  EXPECT_EQ(wheel(c, "WheelFL")->skidding, 1);
  // One object and one mesh per wheel, four vertices a piece, the same mesh the renderer draws;
  // the pieces hug the ground: 1 cm above the contact.
  ASSERT_EQ(holders().size(), 4u);
  for (SkidMarkMesh* m : holders()) {
    EXPECT_EQ(m->getComponent<MeshFilter>()->sharedMesh, m->mesh());
    EXPECT_EQ(m->mesh()->vertexCount(), 4 * m->pieceCount());
    EXPECT_EQ(m->mesh()->triangleCount(), 2 * m->pieceCount());
    for (const Vector3& v : m->mesh()->vertices()) EXPECT_NEAR(v.y, 0.01f, 0.02f);
  }
  // Keep sliding for a second, then let go: each piece ends 5 s after it was laid, so the
  // trail shortens from its tail and is gone 5 s after its last piece.
  run(1.f, [&] { c->getComponent<Rigidbody>()->setVelocity({9, 0, 0}); });
  c->getComponent<Rigidbody>()->setVelocity({});
  frames(1);
  const int full = marks();
  run(4.5f);
  EXPECT_GT(marks(), 0);
  EXPECT_LT(marks(), full);
  for (SkidMarkMesh* m : holders()) EXPECT_EQ(m->mesh()->vertexCount(), 4 * m->pieceCount());
  run(0.7f);
  EXPECT_EQ(marks(), 0);

  // A launch: throttle on at a standstill marks the rear wheels only.
  Input::setAxis("Vertical", 1.f);
  frames(2);
  EXPECT_TRUE(wheel(c, "WheelRL")->skid);
  EXPECT_TRUE(wheel(c, "WheelRR")->skid);
  EXPECT_FALSE(wheel(c, "WheelFL")->skid);
  EXPECT_FALSE(wheel(c, "WheelFR")->skid);
  Input::setAxis("Vertical", 0.f);
}

TEST_F(SkidMarksTest, SimpleCarWheelInTheAirOrCarNotDrivenLaysNothing) {
  GameObject* c = simpleCar();
  ASSERT_TRUE(c);
  // In the air with throttle: the contact has no collider.
  c->getComponent<Rigidbody>()->setPosition({0, 30, 0});
  Input::setAxis("Vertical", 1.f);
  frames(3);
  EXPECT_EQ(marks(), 0);
  EXPECT_FALSE(wheel(c, "WheelRL")->skid);
  // Not under control: nothing at all.
  run(3.f);
  c->getComponent<car>()->controlled = false;
  run(5.2f);  // the landing's launch marks go
  c->getComponent<Rigidbody>()->setVelocity({9, 0, 0});
  frames(5);
  EXPECT_EQ(marks(), 0);
  Input::setAxis("Vertical", 0.f);
}

TEST_F(SkidMarksTest, SlipThresholdAndBumpEdges) {
  // The defaults as the component is made: sideways slip at exactly skidAt marks.
  skidMarks s;
  EXPECT_FLOAT_EQ(s.skidAt, 5.5f);
  s.BumpPlay(4000.f);
  EXPECT_FALSE(s.bump);
  s.BumpPlay(11000.f);
  EXPECT_TRUE(s.bump);
  EXPECT_FLOAT_EQ(s.bumpPitch, 0.5f);
  EXPECT_FLOAT_EQ(s.bumpVolume, 0.4f);
  s.BumpPlay(40000.f);
  EXPECT_FLOAT_EQ(s.bumpVolume, 0.6f);
  s.bumpMinForce = s.bumpMaxForse;
  s.BumpPlay(40000.f);
  EXPECT_FALSE(s.bump);
}

TEST_F(SkidMarksTest, MainCarMarksInAHandbrakeTurnNotRollingStraight) {
  GameObject* o = spawn("Car_Sport", {0, 0.3f, 0});
  ASSERT_TRUE(o);
  auto* marksOf = o->getComponent<CarSkidMarks>();
  ASSERT_TRUE(marksOf);
  Input::setAxis("Vertical", 1.f);
  run(4.f);
  Input::setAxis("Vertical", 0.f);
  // The wheels' smoke (Effects) plays exactly while their wheel lays a mark.
  auto smoking = [&] {
    int n = 0;
    for (const char* w : {"WheelFL", "WheelFR", "WheelRL", "WheelRR"})
      n += o->transform().find(w)->find("Smoke")->gameObject().getComponent<ParticleSystem>()->isPlaying() ? 1 : 0;
    return n;
  };
  int rolling = 0, rollingSmoke = 0;
  run(1.f, [&] { rolling += marksOf->marking(), rollingSmoke += smoking(); });
  EXPECT_EQ(rolling, 0) << "rolling straight lays nothing";
  EXPECT_EQ(rollingSmoke, 0);
  Input::setAxis("Horizontal", 1.f);
  Input::setKey("space", true);
  int most = 0, mostSmoke = 0;
  run(1.5f, [&] { most = std::max(most, marksOf->marking()), mostSmoke = std::max(mostSmoke, smoking()); });
  EXPECT_GE(mostSmoke, 1);
  Input::setAxis("Horizontal", 0.f);
  Input::setKey("space", false);
  EXPECT_GE(most, 2);
  EXPECT_GT(marks(), 20);
  // With the wheels laying no more, every piece laid has ended 5 s later.
  marksOf->setEnabled(false);
  run(5.1f);
  EXPECT_EQ(marks(), 0) << "a piece outlived its 5 s";
  // A car that goes takes its marks' objects with it once their pieces have ended.
  marksOf->setEnabled(true);
  Input::setAxis("Horizontal", 1.f);
  Input::setKey("space", true);
  run(1.f);
  Input::setAxis("Horizontal", 0.f);
  Input::setKey("space", false);
  ASSERT_FALSE(holders().empty());
  world.destroy(o);
  run(5.2f);
  EXPECT_TRUE(holders().empty());
}

TEST_F(SkidMarksTest, ACarHeldKinematicOnATurntableMarksNothing) {
  // The garage shows its cars this way: kinematic, turned about the vertical under the wheels.
  GameObject* o = spawn("Car_Sport", {0, 0.3f, 0});
  ASSERT_TRUE(o);
  run(1.f);
  o->getComponent<Rigidbody>()->setIsKinematic(true);
  auto* marksOf = o->getComponent<CarSkidMarks>();
  int marking = 0;
  bool smoke = false;
  run(3.f, [&] {
    o->transform().setRotation(o->transform().rotation() * Quaternion::angleAxis(20.f * 0.02f, Vector3::up()));
    marking += marksOf->marking();
    smoke = smoke || o->transform().find("WheelFL")->gameObject().getComponent<WheelCollider>()->playPauseSmoke;
  });
  EXPECT_EQ(marking, 0);
  EXPECT_FALSE(smoke);
  EXPECT_EQ(marks(), 0);
}

TEST_F(SkidMarksTest, WithoutRigOrCollidersTheComponentsStayIdleWithOneLine) {
  LogCapture log;
  GameObject* bare = world.createObject("Bare");
  bare->addComponent<skidMarks>();
  bare->addComponent<CarSkidMarks>();
  frames(3);
  EXPECT_EQ(log.count("skidMarks on 'Bare' has no car"), 1);
  EXPECT_EQ(log.count("CarSkidMarks on 'Bare' has no car"), 1);
  EXPECT_EQ(marks(), 0);
}

}  // namespace
}  // namespace qz::test
