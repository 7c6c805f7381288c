/*
 * Checks what happens to references when an object is copied: those into the copied tree must
 * point to the copy's own parts, and those to other objects must stay as they are. The test loads
 * a scene with an original, its inner child and an object outside, then copies the original once
 * as a root and once under a parent. Different hit counts show which object a callback reached.
 */
#include "scene_io_test_support.h"

namespace qz::sceneio_test {
namespace {

TEST_F(SceneIoFixture, CopyPointsInsideItselfAndKeepsOutsideReferences) {
  // Names without a slash are looked up from the object holding the component, so "Inner" is its
  // own child, while "/Outside" starts at the scene's root. Each reference field thus has an
  // inside or an outside case.
  scene("Copy", R"([
    {"name": "Outside", "components": [{"type": "SioTarget"}]},
    {"name": "Original", "position": [4, 0, 0],
     "components": [{"type": "SioProbe", "enabled": false, "count": 3, "label": "orig",
                     "other": "Inner", "mine": "Inner:SioTarget", "target": "/Outside:SioTarget",
                     "onHit": [{"target": "Inner", "component": "SioTarget", "method": "setHits", "arg": 7},
                               {"target": "/Outside", "component": "SioTarget", "method": "hit"}],
                     "objects": ["Inner", "/Outside"], "levels": [{"target": "Inner", "laps": 2}]}],
     "children": [{"name": "Inner", "active": false, "components": [{"type": "SioTarget", "hits": 2}]}]}
  ])");
  start();
  ASSERT_TRUE(world.loadSceneNow("Copy"));
  GameObject* original = find("/Original");
  GameObject* outside = find("/Outside");
  SioTarget* outsideTarget = outside->getComponent<SioTarget>();

  GameObject* copy = world.instantiate(*original);
  ASSERT_NE(copy, nullptr);
  ASSERT_NE(copy, original);
  EXPECT_EQ(copy->transform().parent(), nullptr);
  EXPECT_EQ(copy->transform().position(), (Vector3{4, 0, 0}));
  Transform* innerT = copy->transform().find("Inner");
  ASSERT_NE(innerT, nullptr);
  GameObject* inner = &innerT->gameObject();
  // Without this check, the comparisons with inner below could pass on the original's child.
  ASSERT_NE(inner, find("/Original/Inner"));
  EXPECT_FALSE(inner->activeSelf());
  EXPECT_EQ(inner->getComponent<SioTarget>()->hits, 2);

  SioProbe* p = copy->getComponent<SioProbe>();
  ASSERT_NE(p, nullptr);
  EXPECT_FALSE(p->enabled());
  EXPECT_EQ(p->count, 3);
  EXPECT_EQ(p->label, "orig");
  EXPECT_EQ(p->other.get(), inner);
  EXPECT_EQ(p->mine.get(), inner->getComponent<SioTarget>());
  EXPECT_EQ(p->target.get(), outsideTarget);
  ASSERT_EQ(p->objects.size(), 2u);
  EXPECT_EQ(p->objects[0].get(), inner);
  EXPECT_EQ(p->objects[1].get(), outside);
  ASSERT_EQ(p->levels.size(), 1u);
  EXPECT_EQ(p->levels[0].target.get(), inner);
  EXPECT_EQ(p->levels[0].laps, 2);

  // The copied callbacks reach the copy's own child and the shared outside object.
  p->onHit.invoke();
  // The callback sets 7 where the scene gave 2. Had it kept pointing at the original's child, that
  // one would show 7 and the copy's would still be 2.
  EXPECT_EQ(inner->getComponent<SioTarget>()->hits, 7);
  EXPECT_EQ(find("/Original/Inner")->getComponent<SioTarget>()->hits, 2);
  // The second callback adds one hit to the shared object, so it ran exactly once.
  EXPECT_EQ(outsideTarget->hits, 1);

  // The original is untouched.
  SioProbe* o = original->getComponent<SioProbe>();
  EXPECT_EQ(o->other.get(), find("/Original/Inner"));
  EXPECT_EQ(o->mine.get(), find("/Original/Inner")->getComponent<SioTarget>());

  // A copy under a parent keeps the original's local placement there.
  GameObject* nested = world.instantiate(*original, &outside->transform());
  ASSERT_NE(nested, nullptr);
  EXPECT_EQ(nested->transform().parent(), &outside->transform());
  EXPECT_EQ(nested->transform().localPosition(), (Vector3{4, 0, 0}));
  // The second copy must refer to its own child, not to the original's or the first copy's.
  EXPECT_EQ(nested->getComponent<SioProbe>()->other.get(), &nested->transform().find("Inner")->gameObject());
}

}  // namespace
}  // namespace qz::sceneio_test
