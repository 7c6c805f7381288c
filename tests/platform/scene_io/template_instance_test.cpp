#include "scene_io_test_support.h"

namespace qz::sceneio_test {
namespace {

using nlohmann::json;

// A button-like template: one key of an instance sets fields on the top object and a child.
const char* kTag = R"({
  "name": "Tag",
  "parameters": {"label": "Caption:SioProbe.label", "count": [".:SioProbe.count", "Caption:SioProbe.count"],
                 "hits": "Caption:SioTarget.hits", "target": ".:SioProbe.other"},
  "components": [{"type": "SioProbe", "label": "top", "count": 1}],
  "children": [{"name": "Caption", "components": [{"type": "SioProbe", "label": "caption"}, {"type": "SioTarget"}]}]
})";

TEST_F(SceneIoFixture, TemplateParametersSetTheirTargetsAndOverridesWin) {
  write("templates/Tag.json", kTag);
  // A template that holds instances of another may use that one's parameters.
  write("templates/TagPair.json", R"({"name": "TagPair", "children": [{"template": "Tag", "name": "Left", "label": "L"},
                                                                     {"template": "Tag", "name": "Right", "count": 2}]})");
  scene("Garage", R"([
    {"name": "Marker"},
    {"template": "Tag", "name": "Play", "label": "PLAY", "count": 7, "target": "/Marker",
     "overrides": {"Caption": {"SioProbe": {"count": 9}}}},
    {"template": "Tag", "name": "Plain"},
    {"template": "TagPair"}
  ])");
  start();
  ASSERT_TRUE(world.loadSceneNow("Garage"));

  EXPECT_EQ(get<SioProbe>("/Play/Caption")->label, "PLAY");
  EXPECT_EQ(get<SioProbe>("/Play")->label, "top");
  EXPECT_EQ(get<SioProbe>("/Play")->count, 7);
  EXPECT_EQ(get<SioProbe>("/Play/Caption")->count, 9);              // the override, not the parameter
  EXPECT_EQ(get<SioProbe>("/Play")->other.get(), find("/Marker"));  // a path of the scene that wrote it
  EXPECT_EQ(get<SioProbe>("/Plain/Caption")->label, "caption");
  EXPECT_EQ(get<SioProbe>("/Plain")->count, 1);
  EXPECT_EQ(get<SioProbe>("/TagPair/Left/Caption")->label, "L");
  EXPECT_EQ(get<SioProbe>("/TagPair/Right/Caption")->count, 2);
  EXPECT_EQ(get<SioProbe>("/TagPair/Right/Caption")->label, "caption");
}

TEST_F(SceneIoFixture, OverridesAddComponentsAndChildrenBelowAnyObjectOfAnInstance) {
  // A template made of another one, grown below its top object.
  write("templates/SioCarPlus.json", R"({"template": "SioCar", "name": "CarPlus",
    "overrides": {"Body/Wheel": {"children": [{"name": "Hub", "components": [{"type": "SioProbe", "other": ".."}]}]}}})");
  scene("Garage", R"([
    {"name": "Marker"},
    {"template": "SioCar", "name": "Player",
     "overrides": {"Body": {"components": [{"type": "SioProbe", "label": "added", "other": "/Marker"}],
                            "children": [{"name": "Seat"}]},
                   "Body/Wheel": {"SioTarget": {"hits": 3}}}},
    {"template": "SioCarPlus"}
  ])");
  start();
  ASSERT_TRUE(world.loadSceneNow("Garage"));

  GameObject* body = find("/Player/Body");
  ASSERT_NE(body, nullptr);
  ASSERT_EQ(body->components().size(), 2u);  // the template's SioTarget, then the added probe
  EXPECT_NE(body->getComponent<SioTarget>(), nullptr);
  EXPECT_EQ(get<SioProbe>("/Player/Body")->label, "added");
  EXPECT_EQ(get<SioProbe>("/Player/Body")->other.get(), find("/Marker"));
  const auto& children = body->transform().children();
  ASSERT_EQ(children.size(), 2u);  // the template's Wheel first
  EXPECT_EQ(children[0]->gameObject().name(), "Wheel");
  EXPECT_EQ(children[1]->gameObject().name(), "Seat");
  EXPECT_EQ(get<SioTarget>("/Player/Body/Wheel")->hits, 3);
  EXPECT_EQ(get<SioProbe>("/CarPlus/Body/Wheel/Hub")->other.get(), find("/CarPlus/Body/Wheel"));
  EXPECT_EQ(get<SioProbe>("/CarPlus")->other.get(), find("/CarPlus/Body/Wheel"));
}

TEST_F(SceneIoFixture, TemplateParameterRefusalsGiveOneMessageEach) {
  struct Case {
    const char* name;
    const char* parameters;  // the "parameters" of template Tag, or null for kTag's own
    const char* instance;    // the scene's one object
    const char* where;
    const char* what;
  };
  const Case cases[] = {
      {"unknown instance key", nullptr, R"({"template": "Tag", "lable": "x"})", "scenes/Bad.json: /Tag: lable",
       "or parameter of template 'Tag' (count, hits, label, target)"},
      {"wrong value", nullptr, R"({"template": "Tag", "name": "B", "hits": "many"})",
       "scenes/Bad.json: /B/Caption: SioTarget.hits", "expected an integer"},
      {"dangling value", nullptr, R"({"template": "Tag", "target": "/Nowhere"})",
       "scenes/Bad.json: /Tag: SioProbe.other", "dangling reference"},
      {"no such child", R"({"label": "Title:SioProbe.label"})", R"({"template": "Tag"})",
       "templates/Tag.json: /Tag: parameters.label", "no object 'Title' under /Tag"},
      {"no such component", R"({"label": "Caption:SioLevel.label"})", R"({"template": "Tag"})",
       "templates/Tag.json: /Tag: parameters.label", "/Tag/Caption has no SioLevel component"},
      {"no such field", R"({"label": ".:SioProbe.text"})", R"({"template": "Tag"})",
       "templates/Tag.json: /Tag: parameters.label", "SioProbe has no field 'text'"},
      {"target form", R"({"label": "Caption.label"})", R"({"template": "Tag"})",
       "templates/Tag.json: /Tag: parameters.label", "a target is \"Child/Path:Type.field\""},
      {"no targets", R"({"label": []})", R"({"template": "Tag"})", "templates/Tag.json: /Tag: parameters.label",
       "at least one target"},
      {"named like a key", R"({"name": ".:SioProbe.label"})", R"({"template": "Tag"})",
       "templates/Tag.json: /Tag: parameters.name", "cannot be named like a key of an instance"},
      {"only templates declare them", nullptr, R"({"name": "Root", "parameters": {}})",
       "scenes/Bad.json: /Root: parameters", "unknown key of an object"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    json tag = json::parse(kTag);
    if (c.parameters) tag["parameters"] = json::parse(c.parameters);
    write("templates/Tag.json", tag.dump());
    scene("Bad", std::string("[") + c.instance + "]");
    start();  // a fresh library: templates are cached
    expectRefused("Bad", c.where, c.what);
  }
}

// A template's values are read by its own check; its references are checked again wherever it is
// copied, where overrides may have made them ambiguous, and a template a value names may have been
// refused since.
TEST_F(SceneIoFixture, TemplateCopiesAreCheckedAgainInTheTreeTheyJoin) {
  struct Case {
    const char* name;
    const char* scene;  // the objects of scene Bad
    const char* where;
    const char* what;
  };
  const Case cases[] = {
      {"a twin beside a path's end", R"([{"template": "SioCar", "name": "Player",
                                          "overrides": {"Body": {"children": [{"name": "Wheel"}]}}}])",
       "templates/SioCar.json: /Player: SioProbe.other", "ambiguous reference \"Body/Wheel\": more than one object named 'Wheel' under /Player/Body"},
      {"a twin in a template of templates", R"([{"template": "SioTwin"}])", "template 'SioTwin' is refused",
       "templates/SioCar.json: /Twin: SioProbe.other: ambiguous reference \"Body/Wheel\""},
      {"a named template refused after the check", R"([{"template": "SioNest"}, {"template": "SioEgg"}])",
       "templates/SioEgg.json: /SioEgg: SioProbe.spawn", "template 'SioNest' is refused"},
  };
  write("templates/SioTwin.json", R"({"template": "SioCar", "name": "Twin",
                                      "overrides": {"Body": {"children": [{"name": "Wheel"}]}}})");
  // The egg is checked while the nest that holds it is loading, and names it: fine then.
  write("templates/SioNest.json", R"({"name": "SioNest", "children": [{"template": "SioEgg"}],
                                      "components": [{"type": "SioProbe", "count": "many"}]})");
  write("templates/SioEgg.json", R"({"name": "SioEgg", "components": [{"type": "SioProbe", "spawn": "SioNest"}]})");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    scene("Bad", c.scene);
    start();
    if (std::string_view(c.name).starts_with("a named")) {
      // The nest is refused first; a scene holding only the egg then meets the refusal.
      EXPECT_FALSE(assets().sceneSource().prepare("Bad"));
      EXPECT_NE(assets().sceneSource().lastError().find("template 'SioNest' is refused"), std::string::npos);
      scene("Bad", R"([{"template": "SioEgg"}])");
    }
    expectRefused("Bad", c.where, c.what);
  }
}

}  // namespace
}  // namespace qz::sceneio_test
