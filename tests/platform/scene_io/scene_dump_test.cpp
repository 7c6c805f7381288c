/*
 * Pins the exact text that dumpScene gives for a loaded world, first in the short form and then
 * with fields = true. Each test writes a scene, loads it and compares the entire string, so a
 * change in spacing, order or number format fails here. Each level of depth adds two spaces, and
 * an object's components come before its children.
 */
#include "scene_io_test_support.h"

namespace qz::sceneio_test {
namespace {

TEST_F(SceneIoFixture, DumpListsEveryObjectWithFlagsIndentedByDepth) {
  scene("Dump", R"([
    {"name": "Canvas", "components": [{"type": "SioProbe"}],
     "children": [{"name": "Menu", "active": false,
                   "children": [{"name": "Play", "components": [{"type": "SioTarget", "enabled": false}]}]}]},
    {"name": "Keeper"}
  ])");
  start();
  ASSERT_TRUE(world.loadSceneNow("Dump"));
  // Keeper leaves the scene it was loaded with and is listed under a heading of its own, after it.
  world.dontDestroyOnLoad(find("/Keeper"));
  EXPECT_EQ(dumpScene(world),
            "scene \"Dump\"\n"
            "  /Canvas self=on hierarchy=on\n"
            "    - SioProbe enabled=on\n"
            "    /Canvas/Menu self=off hierarchy=off\n"
            "      /Canvas/Menu/Play self=on hierarchy=off\n"
            "        - SioTarget enabled=off\n"
            "scene \"DontDestroyOnLoad\" (persistent)\n"
            "  /Keeper self=on hierarchy=on\n");
}

TEST_F(SceneIoFixture, DumpWithFieldsAddsTransformTagLayerAndEveryFieldValue) {
  scene("Dump", R"([
    {"name": "Car", "tag": "Player", "layer": "Cars", "position": [1, 2, 3], "scale": [2, 2, 2],
     "components": [{"type": "SioTarget", "hits": 4}],
     "children": [{"name": "Wheel", "active": false, "components": [{"type": "SioTarget"}]}]}
  ])");
  start();
  ASSERT_TRUE(world.loadSceneNow("Dump"));
  const std::string identity = R"(rotation={"w":1.0,"x":0.0,"y":0.0,"z":0.0})";
  // Cars is entry 8 of the fixture's layer list; Wheel gives no tag or layer and shows Untagged
  // and 0.
  EXPECT_EQ(dumpScene(world, {.fields = true}),
            "scene \"Dump\"\n"
            "  /Car self=on hierarchy=on tag=Player layer=8 position=[1.0,2.0,3.0] " + identity +
                " scale=[2.0,2.0,2.0]\n"
            "    - SioTarget enabled=on\n"
            "        hits = 4\n"
            "    /Car/Wheel self=off hierarchy=off tag=Untagged layer=0 position=[0.0,0.0,0.0] " + identity +
                " scale=[1.0,1.0,1.0]\n"
            "      - SioTarget enabled=on\n"
            "          hits = 0\n");
}

}  // namespace
}  // namespace qz::sceneio_test
