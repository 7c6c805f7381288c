/*
 * Checks typed resources: JSON files under resources/ are loaded by name into a plain record and
 * compared field by field. The test writes its files, then start() loads the project from the
 * fixture's directory, and only after that can Resources::load be asked. A refused file gives null
 * and a single error line naming the file, the field and the reason.
 */
#include "scene_io_test_support.h"

namespace qz::sceneio_test {

struct SioSettings {
  float volume = 1.f;
  SioKind kind = SioKind::Small;
  const TemplateAsset* car = nullptr;
  std::vector<SioLevel> levels;
};
QZ_RECORD(SioSettings) {
  r.field("volume", &SioSettings::volume);
  r.field("kind", &SioSettings::kind);
  r.field("car", &SioSettings::car);
  r.field("levels", &SioSettings::levels);
}

namespace {

TEST_F(SceneIoFixture, ResourcesLoadOnceByNameAndRefuseBadFiles) {
  write("resources/Settings.json", R"({"type": "SioSettings", "volume": 0.5, "kind": "Huge", "car": "SioCar",
                                       "levels": [{"laps": 2, "title": "a"}, {"laps": 5}]})");
  write("resources/Loud.json", R"({"type": "SioSettings", "volume": "loud"})");
  // SioLevel has a reference field, which a scene may fill in but a resource may not;
  // Settings.json leaves it out and so loads.
  write("resources/Linked.json", R"({"type": "SioSettings", "levels": [{"target": "/Somewhere"}]})");
  write("resources/Other.json", R"({"type": "SioLevel", "laps": 1})");
  start();

  const SioSettings* s = Resources::load<SioSettings>("Settings");
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->volume, 0.5f);
  EXPECT_EQ(s->kind, SioKind::Huge);
  EXPECT_EQ(s->car, assets().templateAsset("SioCar"));
  ASSERT_EQ(s->levels.size(), 2u);
  EXPECT_EQ(s->levels[1].laps, 5);
  // Compares pointers, not values: the second load must hand back the same object.
  EXPECT_EQ(Resources::load<SioSettings>("Settings"), s);

  struct Case {
    const char* name;
    const char* what;
  };
  const Case refused[] = {
      {"Loud", "resources/Loud.json: /: SioSettings.volume: expected a number"},
      {"Linked", "resources/Linked.json: /: SioSettings.levels[0].target: a resource cannot refer to scene objects"},
      {"Other", "resources/Other.json: type: expected \"SioSettings\", found \"SioLevel\""},
      {"Missing", "resources/Missing.json: there is no resource 'Missing'"},
  };
  for (const Case& c : refused) {
    SCOPED_TRACE(c.name);
    LogCapture capture;
    EXPECT_EQ(Resources::load<SioSettings>(c.name), nullptr);
    EXPECT_EQ(errorCount(capture), 1);
    // The empty check keeps back() from being called on an empty list.
    EXPECT_TRUE(capture.contains(c.what)) << (capture.lines().empty() ? "" : capture.lines().back().text);
    // Reported once: asking again stays quiet.
    EXPECT_EQ(Resources::load<SioSettings>(c.name), nullptr);
    EXPECT_EQ(errorCount(capture), 1);
  }
}

}  // namespace
}  // namespace qz::sceneio_test
