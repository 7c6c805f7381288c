// The finish line, fail volumes, checkpoints and the objective label of a mission level. Contacts
// are handed to the components as the physics layer does: the other collider, whose object
// carries the tag.
#include <gtest/gtest.h>

#include "level/controller/ChaseTargetFollower.h"
#include "level/controller/LevelFail.h"
#include "level/controller/MissionObjective.h"
#include "level/controller/OntrigerCall.h"
#include "level/controller/checkPointDetector.h"
#include "level/controller/level_fixture.h"
#include "platform/physics/collider.h"
#include "platform/services/log.h"
#include "platform/vehicle/chase_camera.h"

namespace qz::test {
namespace {

// A chaser that records its target.
class RecordingChaser final : public Component, public ChaseTargetFollower {
 public:
  // The finish line redirects only a chaser that already follows something, so this starts empty
  // and a test that wants the redirect fills it first.
  Ref<GameObject> target;
  GameObject* chaseTarget() const override { return target.get(); }
  void setChaseTarget(GameObject* t) override { target = t; }
};

// Supplies the contacts for the trigger components. visitor() builds a new object on each call, so
// two calls stand for two separate visitors, while colliderOf() works on an object the scene
// already has.
class LevelTriggersTest : public LevelFixture {
 protected:
  // A collider on an object of that tag, as a contact's other side.
  Collider& visitor(const std::string& tag) {
    GameObject* o = world.createObject("Visitor" + tag);
    o->setTag(tag);
    return *o->addComponent<BoxCollider>();
  }
  static Collider& colliderOf(GameObject& o) {
    // A car that crosses twice keeps the collider from its first crossing instead of gaining a
    // second one.
    if (auto* c = o.getComponent<Collider>()) return *c;
    return *o.addComponent<BoxCollider>();
  }
};

// ---------------------------------------------------------------- finish line

class FinishLineTest : public LevelTriggersTest {
 protected:
  void SetUp() override {
    LevelTriggersTest::SetUp();
    // The driver is saved before the scene is entered, so the choice is in place when the
    // controller starts. Driver 1 of two cars also tells the chosen car apart from simply the
    // first one.
    QZ_SaveData::Instance().finalPlayer(1);
    enterMission({{}}, 2, [this](QZ_GameController& c) {
      // The AI drivers start disabled, so finding one enabled after a crossing shows that the
      // finish line switched it on.
      for (auto& car : c.players) car->addComponent<CarAI>()->setEnabled(false);
      GameObject* level = c.levels[0].LevelObject.get();
      GameObject* finish = world.createObject("Finish", &level->transform());
      line = finish->addComponent<OntrigerCall>();
      line->Canvas = world.createObject("Controls");
      line->WronDirectionPanal = world.createObject("WrongWay");
      line->particle = world.createObject("Fireworks");
      // The fireworks start off while the controls and the wrong-way panel stay on, so a crossing
      // has to change all three to pass.
      line->particle->setActive(false);
      route = world.createObject("FinishRoute", &level->transform())->addComponent<WaypointContainer>();
      camera = world.createObject("Camera")->addComponent<ChaseCamera>();
      heli = world.createObject("Heli")->addComponent<RecordingChaser>();
      line->_ChaseTarget = heli;
      line->aicar = route;
    });
    // One frame lets start-up work finish before a test makes its first contact.
    world.frame(kStep);
    ASSERT_TRUE(cars[1]);
  }

  // Set while the scene is being built. The scene's objects own these components, so the pointers
  // are good only as long as that scene lives.
  OntrigerCall* line = nullptr;
  WaypointContainer* route = nullptr;
  ChaseCamera* camera = nullptr;
  RecordingChaser* heli = nullptr;
};

TEST_F(FinishLineTest, ThePlayersCarIsHandedToTheAIAndTheLevelCompletesATenthLater) {
  CarAI* ai = cars[1]->getComponent<CarAI>();
  EXPECT_EQ(line->_canControlNow.get(), ai) << "the chosen car's AI driver, found before the first frame";
  GameObject* somethingChased = world.createObject("Chased");
  heli->target = somethingChased;

  line->onTriggerEnter(colliderOf(*cars[1]));
  EXPECT_TRUE(line->particle->activeSelf());
  EXPECT_TRUE(ai->enabled());
  EXPECT_EQ(ai->waypointsContainer.get(), route);
  EXPECT_FALSE(line->Canvas->activeSelf());
  EXPECT_FALSE(line->WronDirectionPanal->activeSelf());
  EXPECT_EQ(camera->cameraMode, CameraMode::FIXED);
  EXPECT_EQ(heli->target.get(), cars[1].get());

  // The delay is 0.1 s. One half step reaches 0.0625 s, which is short of it, and the second
  // reaches 0.125 s, which is past it. A whole step would jump over the deadline and could not
  // show the wait.
  world.frame(kStep / 2);  // 0.0625 s
  EXPECT_EQ(events("Completed_currentMode_Level0complete"), 0);
  gc->gamePause();
  // Only 0.0375 s of the delay is left, so a delay counted on real time would run out during this
  // second.
  run(1.f);
  EXPECT_EQ(events("Completed_currentMode_Level0complete"), 0) << "a pause holds the delay";
  gc->resume();
  world.frame(kStep / 2);  // 0.125 s of game time in all
  EXPECT_EQ(events("Completed_currentMode_Level0complete"), 1);

  // Never disarmed: a second crossing completes the level again.
  line->onTriggerEnter(colliderOf(*cars[1]));
  run(kStep);
  EXPECT_EQ(events("Completed_currentMode_Level0complete"), 2);
}

TEST_F(FinishLineTest, OnlyAColliderTaggedPlayerCrossesTheLine) {
  for (const char* tag : {"Untagged", "Animal", "staticCar"}) {
    line->onTriggerEnter(visitor(tag));
    // A second is ten times the completion delay, so a completion that was merely postponed would
    // be caught too.
    run(1.f);
    EXPECT_FALSE(line->particle->activeSelf()) << tag;
    EXPECT_TRUE(line->Canvas->activeSelf()) << tag;
    EXPECT_EQ(camera->cameraMode, CameraMode::TPS) << tag;
    EXPECT_EQ(events("Completed_currentMode_Level0complete"), 0) << tag;
  }
}

TEST_F(FinishLineTest, AHelicopterWithNoTargetKeepsNone) {
  line->onTriggerEnter(colliderOf(*cars[1]));
  EXPECT_FALSE(heli->target);
}

// No mission is entered here, so there is no controller, car, panel or chaser to find. The run
// goes on past the completion delay, so the absent controller is also met at the moment the level
// would be completed.
TEST_F(LevelTriggersTest, AFinishLineWithoutAControllerOrCarsOnlyDoesItsOwnSteps) {
  GameObject* o = world.createObject("Finish");
  auto* finish = o->addComponent<OntrigerCall>();
  finish->particle = world.createObject("Fireworks");
  finish->particle->setActive(false);
  world.frame(kStep);
  finish->onTriggerEnter(visitor("Player"));
  run(1.f);
  EXPECT_TRUE(finish->particle->activeSelf());
  EXPECT_FALSE(finish->_canControlNow);
}

// ---------------------------------------------------------------- fail volumes

TEST_F(LevelTriggersTest, FailVolumesFailTheLevelForThePlayerAndForAnimals) {
  const std::pair<const char*, int> cases[] = {{"Player", 1}, {"Animal", 1}, {"Untagged", 0}, {"staticCar", 0}};
  for (const auto& [tag, fails] : cases) {
    // Each case needs a fresh start because the event count adds up: without it the animal's
    // single failure would be read as 2.
    reset();
    enterMission({{}}, 1);
    auto* water = world.createObject("Water")->addComponent<LevelFail>();
    world.frame(kStep);
    water->onTriggerEnter(visitor(tag));
    EXPECT_EQ(events("levelfail_currentMode_Level0levelfail"), fails) << tag;
    EXPECT_EQ(active(gc->Game_Elements.levelFailedText), fails == 1) << tag;
    // The event and the banner are checked straight after the contact, while the panel is given a
    // second to appear.
    run(1.f);
    EXPECT_EQ(active(gc->Game_Elements.LevelFailed), fails == 1) << tag;
  }
}

// A failure does not disarm the volume: two visitors entering with no frame between them log two
// events.
TEST_F(LevelTriggersTest, EveryEntryIntoAFailVolumeFailsAgain) {
  enterMission({{}}, 1);
  auto* water = world.createObject("Water")->addComponent<LevelFail>();
  world.frame(kStep);
  water->onTriggerEnter(visitor("Player"));
  water->onTriggerEnter(visitor("Player"));
  EXPECT_EQ(events("levelfail_currentMode_Level0levelfail"), 2);
}

// ---------------------------------------------------------------- checkpoints

TEST_F(LevelTriggersTest, PassingACheckpointHandsOverToTheNext) {
  GameObject* a = world.createObject("CheckpointA");
  GameObject* b = world.createObject("CheckpointB");
  GameObject* c = world.createObject("CheckpointC");
  // The later checkpoints start switched off, so one that is on afterwards was switched on by a
  // handover.
  b->setActive(false);
  c->setActive(false);
  auto* first = a->addComponent<checkPointDetector>();
  first->thisObject = a;
  first->_nextObject = b;
  auto* last = b->addComponent<checkPointDetector>();
  last->thisObject = b;
  last->IsFinal = true;
  // The final checkpoint is given a next object on purpose. The checks below can then tell
  // ignoring it from having none: the getter returns null while the field still holds the object.
  last->nextObject(c);

  first->onTriggerEnter(visitor("Untagged"));
  EXPECT_TRUE(a->activeSelf());
  EXPECT_FALSE(b->activeSelf());

  first->onTriggerEnter(visitor("Player"));
  EXPECT_FALSE(a->activeSelf());
  EXPECT_TRUE(b->activeSelf());
  EXPECT_EQ(first->nextObject(), b);

  // The final checkpoint switches nothing, and reads no next checkpoint.
  last->onTriggerEnter(visitor("Player"));
  EXPECT_TRUE(b->activeSelf());
  EXPECT_FALSE(c->activeSelf());
  EXPECT_EQ(last->nextObject(), nullptr);
  EXPECT_EQ(last->_nextObject.get(), c);
}

// ---------------------------------------------------------------- objective label

TEST_F(LevelTriggersTest, MissionObjectiveWritesTheCurrentLevelsObjective) {
  // CurrentLevel indexes the three records from zero. With 1 the label shows the second text, and
  // with 2 it keeps what it had. 5 is past the end, so one error naming CurrentLevel is logged and
  // the first record's text is shown.
  struct Case {
    int level;
    const char* shown;
    int errors;
  } const cases[] = {{1, "Deliver the crate", 0}, {2, "before", 0}, {5, "Find the bridge", 1}};
  for (const auto& c : cases) {
    reset();
    QZ_SaveData::Instance().CurrentLevel = c.level;
    MissionObjective* objective = nullptr;
    Text* label = nullptr;
    // Opened before the scene is entered, so errors logged during start-up count, and made anew
    // for each case, so the count starts at zero.
    LogCapture log;
    enter("QZ_Gameplay", [&](World& w, Scene&) {
      objective = w.createObject("Objective")->addComponent<MissionObjective>();
      label = w.createObject("Label")->addComponent<Text>();
      label->text = "before";
      for (const char* text : {"Find the bridge", "Deliver the crate", ""}) {
        Level_Data l;
        l.Objectives = text;
        objective->levels.push_back(l);
      }
      objective->Game_Elements.objectiveText = label;
    });
    // The instance must be set as soon as the scene is entered, whereas the label is checked only
    // after a frame.
    EXPECT_EQ(MissionObjective::instance.get(), objective);
    world.frame(kStep);
    EXPECT_EQ(label->text, c.shown) << c.level;
    EXPECT_EQ(log.count("CurrentLevel"), c.errors) << c.level;
  }
}

}  // namespace
}  // namespace qz::test
