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

}  // namespace
}  // namespace qz::sceneio_test
