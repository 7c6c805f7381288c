/*
 * Pins down the order in which a world calls its components and when its delayed effects happen:
 * fixed steps, updates, delayed calls, routines, destruction and scene changes. Recorder
 * components append their callbacks to one shared list, the tests advance the world by frames of
 * chosen length, and the list is then compared with the exact sequence expected. It has to be
 * emptied between checks, since calls from setting up would otherwise count too. Event delivery
 * and transform arithmetic are tested at the end without recorders.
 */
#include "platform/engine/world.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/reflect/reflect.h"
#include "platform/services/log.h"
#include "support/code_scene_source.h"
#include "support/test_world.h"

namespace qz {
namespace {

// Shared by every Recorder, so that the order of calls between components can be seen. SetUp
// clears it for each test.
std::vector<std::string> g_calls;

// Records its lifecycle callbacks as "name:callback".
class Recorder : public Component {
 public:
  std::string label = "r";
  // Off by default, because the number of fixed steps in a frame depends on its length and would
  // clutter the sequences of other tests.
  bool logFixed = false;
  void awake() override { g_calls.push_back(label + ":awake"); }
  void onEnable() override { g_calls.push_back(label + ":enable"); }
  void start() override { g_calls.push_back(label + ":start"); }
  void update() override { g_calls.push_back(label + ":update"); }
  void fixedUpdate() override {
    if (logFixed) g_calls.push_back(label + ":fixed");
  }
  void lateUpdate() override { g_calls.push_back(label + ":late"); }
  void onDisable() override { g_calls.push_back(label + ":disable"); }
  void onDestroy() override { g_calls.push_back(label + ":destroy"); }
  void ping() { g_calls.push_back(label + ":ping"); }
  void tick() { ++ticks; }
  int ticks = 0;

  // The flag must outlive the routine. It stays unset if the routine is stopped during the wait.
  Routine waitThenMark(float seconds, bool* flag) {
    co_await WaitSeconds{seconds};
    *flag = true;
  }
  // Counts before it waits, so starting it already adds one, and each frame after that adds
  // another.
  Routine frames(int* counter) {
    for (;;) {
      ++*counter;
      co_await NextFrame{};
    }
  }
};

// invoke and its relatives find methods by these names; a method not listed here cannot be called
// that way.
QZ_DESCRIBE(Recorder) {
  t.method("ping", &Recorder::ping);
  t.method("tick", &Recorder::tick);
}

class WorldTest : public test::TestWorld {
 protected:
  void SetUp() override { g_calls.clear(); }

  // The label is set only after addComponent has run awake and onEnable, so those two are recorded
  // under the default "r".
  Recorder* make(const std::string& label, Transform* parent = nullptr) {
    GameObject* o = world.createObject(label, parent);
    auto* r = o->addComponent<Recorder>();
    r->label = label;
    return r;
  }
  // Hands over the calls and leaves the list empty, so each check sees only what happened since
  // the one before.
  std::vector<std::string> take() { return std::exchange(g_calls, {}); }
};

using Calls = std::vector<std::string>;

TEST_F(WorldTest, FrameOrderAndFirstFrameCallbacks) {
  GameObject* o = world.createObject("a");
  auto* r = o->addComponent<Recorder>();
  r->label = "a";
  r->logFixed = true;
  EXPECT_EQ(take(), (Calls{"r:awake", "r:enable"}));  // labelled after its creation callbacks
  // A delay of 0 does not call at once: the ping comes in the next frame, between update and
  // lateUpdate.
  r->invoke("ping", 0.f);
  world.frame(0.02f);  // exactly one fixed step
  // Fixed steps run before start(), so a new component first sees update.
  EXPECT_EQ(take(), (Calls{"a:start", "a:update", "a:ping", "a:late"}));
  world.frame(0.02f);
  EXPECT_EQ(take(), (Calls{"a:fixed", "a:update", "a:late"}));
}

TEST_F(WorldTest, FixedStepsFollowScaledTime) {
  Recorder* r = make("a");
  r->logFixed = true;
  // An empty frame gets start() out of the way without using up any simulated time.
  world.frame(0.f);
  take();
  struct Case { float scale; float frame; int frames; int fixedSteps; };
  // With fixed steps of 0.02 s, 60 frames of 1/60 s make 1 s and 50 steps; 10 frames of 0.02 s at
  // half speed make 0.1 s and 5 steps; at scale 0 no time passes. One step either way is allowed
  // for rounding.
  for (Case c : {Case{1.f, 1.f / 60.f, 60, 50}, Case{0.5f, 0.02f, 10, 5}, Case{0.f, 0.1f, 10, 0}}) {
    world.setTimeScale(c.scale);
    int fixed = 0;
    for (int i = 0; i < c.frames; ++i) {
      world.frame(c.frame);
      for (auto& s : take()) fixed += s == "a:fixed";
    }
    EXPECT_NEAR(fixed, c.fixedSteps, 1) << "scale " << c.scale;
  }
  EXPECT_EQ(r->ticks, 0);
}

TEST_F(WorldTest, ActivationCallbacksReachChildrenAndStopRoutinesButNotDelayedCalls) {
  Recorder* parent = make("p");
  Recorder* child = make("c", &parent->transform());
  world.frame(0.01f);
  take();
  bool done = false;
  child->startRoutine(child->waitThenMark(0.5f, &done));
  child->invokeRepeating("tick", 0.1f, 0.1f);
  parent->gameObject().setActive(false);
  EXPECT_EQ(take(), (Calls{"p:disable", "c:disable"}));
  EXPECT_FALSE(child->gameObject().activeInHierarchy());
  EXPECT_TRUE(child->gameObject().activeSelf());
  // One second in all, twice what the routine waits for. The repeating call is due ten times, from
  // 0.1 to 1.0 s; nine are enough, as rounding may push the last one out.
  for (int i = 0; i < 60; ++i) world.frame(1.f / 60.f);
  EXPECT_FALSE(done) << "deactivation ends routines";
  EXPECT_GE(child->ticks, 9) << "delayed calls keep firing while inactive";
  parent->gameObject().setActive(true);
  EXPECT_EQ(take(), (Calls{"p:enable", "c:enable"}));  // no second awake or start
  world.frame(0.01f);
  EXPECT_EQ(take(), (Calls{"p:update", "c:update", "p:late", "c:late"}));
}

TEST_F(WorldTest, TimeScaleZeroHoldsTimedWaitsButNotFrameWaits) {
  Recorder* r = make("a");
  bool timed = false;
  int frames = 0;
  r->startRoutine(r->waitThenMark(0.1f, &timed));
  r->startRoutine(r->frames(&frames));
  r->invoke("tick", 0.1f);
  world.setTimeScale(0.f);
  for (int i = 0; i < 30; ++i) world.frame(0.05f);
  EXPECT_FALSE(timed);
  EXPECT_EQ(r->ticks, 0);
  // One count when the routine was started and one for each of the 30 frames.
  EXPECT_EQ(frames, 31);
  EXPECT_FLOAT_EQ(world.time(), 0.f);
  EXPECT_FLOAT_EQ(world.deltaTime(), 0.f);
  EXPECT_NEAR(world.unscaledTime(), 1.5f, 1e-4f);
  EXPECT_NEAR(world.realtimeSinceStartup(), 1.5, 1e-4);
  world.setTimeScale(1.f);
  // Two frames of 0.05 s complete the 0.1 s, which shows that nothing of the wait had elapsed
  // while time stood still.
  world.frame(0.05f);
  world.frame(0.05f);
  EXPECT_TRUE(timed);
  EXPECT_EQ(r->ticks, 1);
}

TEST_F(WorldTest, RoutinesStopByHandleAndAllAtOnceAndAwaitChildren) {
  Recorder* r = make("a");
  int a = 0, b = 0;
  RoutineHandle ha = r->startRoutine(r->frames(&a));
  r->startRoutine(r->frames(&b));
  EXPECT_EQ(a, 1);  // runs up to its first wait at once
  world.frame(0.01f);
  r->stopRoutine(ha);
  world.frame(0.01f);
  // Routine a counted at its start and in one frame before it was stopped; b went on for one frame
  // more.
  EXPECT_EQ(a, 2);
  EXPECT_EQ(b, 3);
  r->stopAllRoutines();
  world.frame(0.01f);
  EXPECT_EQ(b, 3);

  std::vector<int> order;
  struct Nested {
    static Routine child(std::vector<int>* o) {
      o->push_back(1);
      co_await NextFrame{};
      o->push_back(2);
    }
    static Routine parent(std::vector<int>* o) {
      o->push_back(0);
      // Awaiting runs the child at once up to its own first wait. When the child ends, the parent
      // goes on in the same frame, so 2 and 3 arrive together.
      co_await child(o);
      o->push_back(3);
    }
  };
  r->startRoutine(Nested::parent(&order));
  EXPECT_EQ(order, (std::vector<int>{0, 1}));
  world.frame(0.01f);
  EXPECT_EQ(order, (std::vector<int>{0, 1, 2, 3}));
}

TEST_F(WorldTest, RoutinesAndDelayedCallsFireInScheduleOrder) {
  Recorder* a = make("a");
  Recorder* b = make("b");
  world.frame(0.01f);
  take();
  // Scheduled in the opposite order to creation: updates follow creation, while delayed calls due
  // at the same time follow scheduling. The single frame of 0.1 s makes all three waits due
  // together.
  b->invoke("ping", 0.05f);
  a->invoke("ping", 0.05f);
  struct R {
    static Routine mark(std::string label) {
      co_await WaitSeconds{0.05f};
      g_calls.push_back(label);
    }
  };
  a->startRoutine(R::mark("routine"));
  world.frame(0.1f);
  EXPECT_EQ(take(), (Calls{"a:update", "b:update", "b:ping", "a:ping", "routine", "a:late", "b:late"}));
}

TEST_F(WorldTest, DelayedCallsCancelAndReportPending) {
  Recorder* r = make("a");
  r->invokeRepeating("tick", 0.f, 0.25f);
  EXPECT_TRUE(r->isInvoking("tick"));
  EXPECT_FALSE(r->isInvoking("ping"));
  for (int i = 0; i < 10; ++i) world.frame(0.1f);  // t = 1.0: fires at 0, .25, .5, .75, 1.0
  EXPECT_EQ(r->ticks, 5);
  r->cancelInvoke("tick");
  EXPECT_FALSE(r->isInvoking());
  world.frame(1.f);
  EXPECT_EQ(r->ticks, 5);

  LogCapture log;
  // An unknown name is reported when the call is made, and nothing is left pending.
  r->invoke("noSuchMethod", 0.f);
  EXPECT_TRUE(log.contains("noSuchMethod"));
  EXPECT_FALSE(r->isInvoking());
}

TEST_F(WorldTest, DestroyIsDeferredToTheEndOfTheFrame) {
  Recorder* parent = make("p");
  Recorder* child = make("c", &parent->transform());
  // A Ref turns false once its object is gone, so it can be tested after the destruction, when the
  // plain pointers above may no longer be used.
  Ref<GameObject> pRef = &parent->gameObject();
  Ref<Recorder> cRef = child;
  world.frame(0.01f);
  take();
  world.destroy(&parent->gameObject());
  EXPECT_TRUE(pRef) << "still there until the end of the frame";
  world.frame(0.01f);
  EXPECT_FALSE(pRef);
  EXPECT_FALSE(cRef);
  // The doomed objects still get their full last frame. Then the whole branch is disabled, parent
  // first, before the first onDestroy runs.
  EXPECT_EQ(take(), (Calls{"p:update", "c:update", "p:late", "c:late", "p:disable", "c:disable", "p:destroy",
                           "c:destroy"}));
  EXPECT_EQ(world.objects().size(), 0u);

  Recorder* later = make("l");
  Ref<GameObject> lRef = &later->gameObject();
  world.destroy(&later->gameObject(), 0.5f);
  // After 0.4 s the object must still exist. Two more frames bring 0.6 s, so rounding around 0.5 s
  // does not matter.
  for (int i = 0; i < 4; ++i) world.frame(0.1f);
  EXPECT_TRUE(lRef);
  world.frame(0.1f);
  world.frame(0.1f);
  EXPECT_FALSE(lRef);
}

// Adds two scenes built in code. Both contain an object called "local", told apart by its label,
// and the first also makes a "keeper" that is to outlive its scene.
class SceneTest : public WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    scenes.add("One", [this](World& w, Scene&) {
      GameObject* o = w.createObject("keeper");
      o->addComponent<Recorder>()->label = "keeper";
      w.dontDestroyOnLoad(o);
      w.createObject("local")->addComponent<Recorder>()->label = "one";
    });
    scenes.add("Two", [](World& w, Scene&) { w.createObject("local")->addComponent<Recorder>()->label = "two"; });
    world.setSceneSource(&scenes);
    // The position in this list is the build index: loadScene(1) means "Two", and 7 is out of
    // range.
    world.setBuildOrder({"One", "Two"});
  }
  test::CodeSceneSource scenes;
};

TEST_F(SceneTest, SceneReplacementKeepsSurvivors) {
  ASSERT_TRUE(world.loadSceneNow("One"));
  EXPECT_EQ(world.activeScene().name(), "One");
  EXPECT_EQ(world.activeScene().buildIndex(), 0);
  take();
  // Returning true only means the request was accepted; unlike loadSceneNow, the change waits for
  // the frame to finish.
  ASSERT_TRUE(world.loadScene(1));
  EXPECT_EQ(world.activeScene().name(), "One") << "replaced at the end of the frame";
  world.frame(0.01f);
  EXPECT_EQ(world.activeScene().name(), "Two");
  const Calls calls = take();
  EXPECT_NE(std::find(calls.begin(), calls.end(), "one:destroy"), calls.end());
  EXPECT_EQ(std::find(calls.begin(), calls.end(), "keeper:destroy"), calls.end());
  EXPECT_NE(world.findByPath("/keeper"), nullptr);
  EXPECT_EQ(world.findByPath("/local")->getComponent<Recorder>()->label, "two");

  LogCapture log;
  // A refused request, by name or by index, logs one message and leaves the active scene alone.
  EXPECT_FALSE(world.loadScene("Nowhere"));
  EXPECT_FALSE(world.loadScene(7));
  world.frame(0.01f);
  EXPECT_EQ(world.activeScene().name(), "Two");
  EXPECT_EQ(log.count("cannot load scene"), 2);
}

TEST_F(SceneTest, BackgroundLoadHoldsAtNinetyPercentUntilAllowed) {
  ASSERT_TRUE(world.loadSceneNow("One"));
  auto op = world.loadSceneAsync("Two");
  // Set before the first frame, since the load could otherwise finish and switch scenes by itself.
  op->allowSceneActivation = false;
  EXPECT_FLOAT_EQ(op->progress(), 0.f);
  for (int i = 0; i < 20; ++i) world.frame(0.05f);
  EXPECT_FLOAT_EQ(op->progress(), 0.9f);
  EXPECT_FALSE(op->isDone());
  EXPECT_EQ(world.activeScene().name(), "One");
  op->allowSceneActivation = true;
  world.frame(0.05f);
  EXPECT_TRUE(op->isDone());
  EXPECT_EQ(world.activeScene().name(), "Two");
}

TEST(EventTest, RaisesInOrderAndToleratesUnsubscribeDuringRaise) {
  Event<int> e;
  std::vector<std::string> seen;
  // Declared ahead of its listener, because the lambda below captures it by reference and reads it
  // only during the raise.
  Subscription second = 0;
  e.subscribe([&](int v) { seen.push_back("first" + std::to_string(v)); });
  Subscription self = 0;
  self = e.subscribe([&](int) {
    seen.push_back("self");
    e.unsubscribe(self);
    // Removed before its turn in the raise under way, so "second" is never recorded, while "last"
    // behind it must not be skipped.
    e.unsubscribe(second);
  });
  second = e.subscribe([&](int) { seen.push_back("second"); });
  e.subscribe([&](int) { seen.push_back("last"); });
  e.raise(1);
  e.raise(2);
  EXPECT_EQ(seen, (std::vector<std::string>{"first1", "self", "last", "first2", "last"}));
  EXPECT_EQ(e.listenerCount(), 2u);
}

TEST_F(WorldTest, TransformHierarchyComposesPositionsAndRotations) {
  GameObject* p = world.createObject("p");
  GameObject* c = world.createObject("c", &p->transform());
  p->transform().setPosition({10, 0, 0});
  p->transform().setEulerAngles({0, 90, 0});
  c->transform().setLocalPosition({0, 0, 1});
  // A yaw of 90 degrees turns the child's local +z into world +x, giving 10 + 1 = 11.
  EXPECT_TRUE(Vector3::approxEqual(c->transform().position(), {11, 0, 0}, 1e-4f));
  EXPECT_TRUE(Vector3::approxEqual(c->transform().forward(), {1, 0, 0}, 1e-4f));
  // By default a change of parent keeps the world position. With false the local numbers are kept
  // instead, so {11, 0, 0} is then measured from the parent.
  c->transform().setParent(nullptr);
  EXPECT_TRUE(Vector3::approxEqual(c->transform().position(), {11, 0, 0}, 1e-4f));
  c->transform().setParent(&p->transform(), false);
  EXPECT_TRUE(Vector3::approxEqual(c->transform().localPosition(), {11, 0, 0}, 1e-4f));
  EXPECT_EQ(p->transform().find("c"), &c->transform());
  EXPECT_EQ(world.find("/p/c"), c);
  EXPECT_EQ(world.find("p/c"), c);
  // A leading slash starts at the roots, and c is a child of p, so it is not found there.
  EXPECT_EQ(world.find("/c"), nullptr);
}

}  // namespace
}  // namespace qz
