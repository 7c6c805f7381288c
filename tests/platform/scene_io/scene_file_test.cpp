/*
 * Checks the path from a scene file to live objects: values and references load, are written back
 * and load again, and bad files are refused with one precise message. The QZ_DESCRIBE blocks bind
 * JSON names to the members of the fixture's components. Tests write files first, call start() to
 * load the project, then go through world.loadSceneNow or the scene source's prepare. The later
 * tests cover what a refusal leaves behind, template instances with overrides, and the project
 * settings.
 */
#include <cmath>

#include "platform/scene_io/scene_tree.h"
#include "scene_io_test_support.h"

namespace qz::sceneio_test {

// The strings are the names used in files. Both methods are listed here so that an onHit entry can
// name them, with setHits taking an int from the entry's "arg".
QZ_DESCRIBE(SioTarget) {
  t.field("hits", &SioTarget::hits);
  t.method("hit", &SioTarget::hit);
  t.method("setHits", &SioTarget::setHits);
}

// awakeCount and awakeSawTarget are not described, so writeFields leaves them out and a round trip
// compares loaded data only.
QZ_DESCRIBE(SioProbe) {
  t.field("count", &SioProbe::count);
  t.field("speed", &SioProbe::speed);
  t.field("precise", &SioProbe::precise);
  t.field("flag", &SioProbe::flag);
  t.field("label", &SioProbe::label);
  t.field("kind", &SioProbe::kind);
  t.field("v2", &SioProbe::v2);
  t.field("v3", &SioProbe::v3);
  t.field("rot", &SioProbe::rot);
  t.field("tint", &SioProbe::tint);
  t.field("area", &SioProbe::area);
  t.field("other", &SioProbe::other);
  t.field("target", &SioProbe::target);
  t.field("mine", &SioProbe::mine);
  t.field("spawn", &SioProbe::spawn);
  t.field("onHit", &SioProbe::onHit);
  t.field("numbers", &SioProbe::numbers);
  t.field("objects", &SioProbe::objects);
  t.field("levels", &SioProbe::levels);
}

// A required field is refused when it is absent, when it is null and, for a list, when it is
// empty; three cases in the refusal table cover these.
QZ_DESCRIBE(SioNeeds) {
  t.field("anchor", &SioNeeds::anchor).required();
  t.field("spares", &SioNeeds::spares).required();
}

namespace {

using nlohmann::json;

// Each described field writes itself into out[f.name], a slot that operator[] creates on first
// use. The result has no "type" key, so a caller that wants a loadable component must add one.
json writeFields(const Component& c) {
  json out = json::object();
  FieldWriter w;
  for (const FieldInfo& f : c.typeInfo().fields) f.write(c, out[f.name], w);
  return out;
}

// Every field kind, references forward in the file (the probe names objects defined after it).
const char* kKinds = R"([
  {"name": "Root", "tag": "Player", "layer": "Cars", "position": [1, 2, 3], "rotation": [0, 90, 0], "scale": [2, 2, 2],
   "components": [{"type": "SioProbe",
     "count": -7, "speed": 2.5, "precise": 0.125, "flag": true, "label": "hello", "kind": "Large",
     "v2": [1, 2], "v3": [1, 2, 3], "rot": [0, 90, 0], "tint": "#FF800040", "area": [1, 2, 3, 4],
     "other": "Child", "target": "/Later/Leaf:SioTarget", "mine": "/Later/Leaf", "spawn": "SioCar",
     "onHit": [{"target": "/Later/Leaf", "component": "SioTarget", "method": "setHits", "arg": 5},
               {"target": "Child", "component": "GameObject", "method": "SetActive", "arg": false}],
     "numbers": [3, 1, 2], "objects": ["Child", null, "/Later"],
     "levels": [{"target": "/Later/Leaf", "laps": 3, "title": "first", "splits": [1.5, 2]}, {"laps": 1}]}],
   "children": [{"name": "Child"}, {"name": "Twin"}, {"name": "Twin"}]},
  {"name": "Later", "active": false,
   "children": [{"name": "Leaf", "components": [{"type": "SioTarget", "enabled": false}]}]}
])";

TEST_F(SceneIoFixture, EveryFieldKindLoadsAndRoundTrips) {
  scene("Kinds", kKinds);
  start();
  // The counter may hold a value from an earlier test in the same process.
  SioProbe::awakeCount = 0;
  ASSERT_TRUE(world.loadSceneNow("Kinds"));
  EXPECT_EQ(world.activeScene().name(), "Kinds");

  GameObject* root = find("/Root");
  ASSERT_NE(root, nullptr);
  EXPECT_EQ(root->tag(), "Player");
  EXPECT_EQ(root->layer(), 8);
  EXPECT_EQ(root->transform().localPosition(), (Vector3{1, 2, 3}));
  // Compared approximately, because turning the angles into a quaternion involves rounding.
  EXPECT_TRUE(Quaternion::approxEqual(root->transform().localRotation(), Quaternion::euler(0, 90, 0)));
  EXPECT_EQ(root->transform().localScale(), (Vector3{2, 2, 2}));
  EXPECT_FALSE(find("/Later")->activeSelf());
  // Leaf is reached by path although its parent is inactive, so a null here would mean a failed
  // load and not a hidden object.
  EXPECT_FALSE(get<SioTarget>("/Later/Leaf")->enabled());

  SioProbe* p = root->getComponent<SioProbe>();
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->count, -7);
  EXPECT_EQ(p->speed, 2.5f);
  EXPECT_EQ(p->precise, 0.125);
  EXPECT_TRUE(p->flag);
  EXPECT_EQ(p->label, "hello");
  EXPECT_EQ(p->kind, SioKind::Large);
  EXPECT_EQ(p->v2, (Vector2{1, 2}));
  EXPECT_EQ(p->v3, (Vector3{1, 2, 3}));
  EXPECT_TRUE(Quaternion::approxEqual(p->rot, Quaternion::euler(0, 90, 0)));
  // "#FF800040" is read as two hex digits per channel: green is 0x80, or 128 of 255, and alpha is
  // 0x40, or 64 of 255.
  EXPECT_NEAR(p->tint.g, 128.f / 255.f, 1e-6f);
  EXPECT_NEAR(p->tint.a, 64.f / 255.f, 1e-6f);
  EXPECT_EQ(p->area, (Rect{1, 2, 3, 4}));
  EXPECT_EQ(p->other.get(), find("/Root/Child"));
  EXPECT_EQ(p->target.get(), get<SioTarget>("/Later/Leaf"));
  // The file gives "mine" as a bare path and "target" with ":SioTarget" at the end. Both reach the
  // same component, since the field's own type says which one is wanted.
  EXPECT_EQ(p->mine.get(), get<SioTarget>("/Later/Leaf"));
  ASSERT_NE(p->spawn, nullptr);
  EXPECT_EQ(p->spawn->name(), "SioCar");
  EXPECT_EQ(p->numbers, (std::vector<int>{3, 1, 2}));
  ASSERT_EQ(p->objects.size(), 3u);
  EXPECT_EQ(p->objects[0].get(), find("/Root/Child"));
  // A null entry keeps its place in the list, so the entries after it do not move up.
  EXPECT_EQ(p->objects[1].get(), nullptr);
  EXPECT_EQ(p->objects[2].get(), find("/Later"));
  ASSERT_EQ(p->levels.size(), 2u);
  EXPECT_EQ(p->levels[0].target.get(), find("/Later/Leaf"));
  EXPECT_EQ(p->levels[0].laps, 3);
  EXPECT_EQ(p->levels[0].splits, (std::vector<float>{1.5f, 2.f}));
  EXPECT_EQ(p->levels[1].laps, 1);
  // References are in place before the components wake up.
  EXPECT_EQ(SioProbe::awakeCount, 1);
  EXPECT_TRUE(p->awakeSawTarget);

  // Runs both entries of the list: setHits(5) on Leaf, which is disabled and below an inactive
  // object, and SetActive(false) on Child.
  p->onHit.invoke();
  EXPECT_EQ(get<SioTarget>("/Later/Leaf")->hits, 5);
  EXPECT_FALSE(find("/Root/Child")->activeSelf());
  find("/Root/Child")->setActive(true);

  // Written back, the values make a scene file that loads to the very same values.
  const json written = writeFields(*p);
  // The file said "Child", relative to the probe's object. References are written as full paths
  // from the top, so the text no longer depends on where the component sits.
  EXPECT_EQ(written["other"], "/Root/Child");
  EXPECT_EQ(written["target"], "/Later/Leaf:SioTarget");
  EXPECT_EQ(written["kind"], "Large");
  EXPECT_EQ(written["spawn"], "SioCar");
  json again = json::parse(kKinds);
  json component = written;
  component["type"] = "SioProbe";
  // Only the probe is swapped for its written form. The other objects stay as they were, which is
  // what lets the full paths resolve in the second scene.
  again[0]["components"][0] = component;
  scene("Kinds2", again.dump());
  ASSERT_TRUE(world.loadSceneNow("Kinds2"));
  // Compared as JSON, where references are path text, because the second scene has objects of its
  // own and pointers would differ.
  EXPECT_EQ(writeFields(*get<SioProbe>("/Root")), written);
}

// Runs one table of broken files through the scene source. Each row holds a single mistake, and
// the message must name the file, the place and the reason.
TEST_F(SceneIoFixture, EachRefusalGivesOneMessageNamingFileObjectAndField) {
  struct Case {
    const char* name;
    std::string file;  // the whole scene file
    const char* where;  // "file: object path: field"
    const char* what;
  };
  // Wraps the objects in a scene named "Bad", matching the file name; a different name would be
  // refused for that instead of the mistake under test.
  auto objects = [](const std::string& o) { return std::string(R"({"scene": "Bad", "objects": )") + o + "}"; };
  // Puts the fields on a SioProbe at /Root/Child, beside two siblings that are both named Twin.
  // The pair makes "/Root/Twin" ambiguous and does not disturb the other rows, because a duplicate
  // name matters only once a reference uses it.
  auto probe = [&](const std::string& fields) {
    return objects(R"([{"name": "Root", "children": [{"name": "Child", "components": [{"type": "SioProbe", )" +
                   fields + "}]}, {\"name\": \"Twin\"}, {\"name\": \"Twin\"}]}]");
  };
  // The same place in the tree, with a SioNeeds. Each row gives one of its two required fields a
  // good value, so only the other can cause the refusal.
  auto needs = [&](const std::string& fields) {
    return objects(R"([{"name": "Root", "children": [{"name": "Child", "components": [{"type": "SioNeeds", )" +
                   fields + "}]}]}]");
  };
  // Relative paths start at the object holding the component. From /Root/Child, "../Missing" steps
  // up to /Root and fails there, which is why the message says "under /Root", while "../../.."
  // climbs three levels from an object only two deep. The value 1e308 is a valid double but far
  // above the largest float, about 3.4e38. Template rows without a name report /Car, the name of
  // the template's top object.
  const Case cases[] = {
      {"unknown type", objects(R"([{"name": "Root", "children": [{"name": "Child", "components": [{"type": "Nope"}]}]}])"),
       "/Root/Child: components[0].type", "unknown component type 'Nope'"},
      {"unknown field", probe(R"("speeed": 1)"), "/Root/Child: SioProbe.speeed", "unknown field"},
      {"wrong type", probe(R"("speed": "fast")"), "/Root/Child: SioProbe.speed", "expected a number"},
      {"float overflow", probe(R"("speed": 1e308)"), "/Root/Child: SioProbe.speed", "expected a finite float, found 1e+308"},
      {"vector overflow", probe(R"("v3": [0, -1e300, 0])"), "/Root/Child: SioProbe.v3", "(finite)"},
      {"nested wrong type", probe(R"("levels": [{"laps": 1}, {"laps": "x"}])"), "/Root/Child: SioProbe.levels[1].laps",
       "expected an integer"},
      {"record unknown field", probe(R"("levels": [{"lapz": 1}])"), "/Root/Child: SioProbe.levels[0]",
       "unknown field 'lapz'"},
      {"dangling", probe(R"("other": "../Missing")"), "/Root/Child: SioProbe.other",
       "dangling reference \"../Missing\": no object 'Missing' under /Root"},
      {"dangling in array", probe(R"("objects": [".", "/Nowhere"])"), "/Root/Child: SioProbe.objects[1]",
       "dangling reference"},
      {"above the top", probe(R"("other": "../../..")"), "/Root/Child: SioProbe.other", "the top of the file"},
      {"ambiguous", probe(R"("other": "/Root/Twin")"), "/Root/Child: SioProbe.other", "ambiguous reference"},
      {"missing component", probe(R"("target": "/Root")"), "/Root/Child: SioProbe.target", "/Root has no SioTarget"},
      {"unknown template", objects(R"([{"template": "Nope", "name": "Car"}])"), "/Car: template",
       "unknown template 'Nope'"},
      {"override addition", objects(R"([{"template": "SioCar", "overrides": {"Body": {"components": [{"type": "Nope"}]}}}])"),
       "/Car/Body: components[0].type", "unknown component type 'Nope'"},
      {"override key", objects(R"([{"template": "SioCar", "overrides": {"Body": {"childs": []}}}])"),
       "/Car/Body: overrides[\"Body\"].childs", "unknown component type (or key: tag, layer"},
      {"template field", probe(R"("spawn": "Nope")"), "/Root/Child: SioProbe.spawn", "unknown template 'Nope'"},
      {"callback method", probe(R"("onHit": [{"target": ".", "component": "SioTarget", "method": "nope"}])"),
       "/Root/Child: SioProbe.onHit[0].method", "SioTarget has no method 'nope'"},
      {"callback argument", probe(R"("onHit": [{"target": ".", "component": "SioTarget", "method": "setHits", "arg": "x"}])"),
       "/Root/Child: SioProbe.onHit[0].arg", "an int argument"},
      {"callback target", probe(R"("onHit": [{"target": "Gone", "component": "SioTarget", "method": "hit"}])"),
       "/Root/Child: SioProbe.onHit[0].target", "dangling reference"},
      {"required missing", needs(R"("spares": ["."])"), "/Root/Child: SioNeeds.anchor", "must be set"},
      {"required null", needs(R"("anchor": null, "spares": ["."])"), "/Root/Child: SioNeeds.anchor", "must be set"},
      {"required list empty", needs(R"("anchor": ".", "spares": [])"), "/Root/Child: SioNeeds.spares", "must be set"},
      {"enum name", probe(R"("kind": "Tiny")"), "/Root/Child: SioProbe.kind", "unknown value 'Tiny'"},
      {"layer", objects(R"([{"name": "Root", "layer": "Boats"}])"), "/Root: layer", "unknown layer 'Boats'"},
      {"tag", objects(R"([{"name": "Root", "tag": "Boat"}])"), "/Root: tag", "unknown tag 'Boat'"},
      {"object key", objects(R"([{"name": "Root", "positon": [0, 0, 0]}])"), "/Root: positon", "unknown key"},
      {"scene name", R"({"scene": "Other", "objects": []})", "scenes/Bad.json: /: scene", "expected \"Bad\""},
      {"syntax", "{\"scene\": \"Bad\",\n \"objects\": [\n  {\"name\": \"Root\",}\n]}", "scenes/Bad.json: line 3, column",
       "syntax error"},
  };
  start();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The same file is overwritten on every pass while the library stays the same, so prepare must
    // read it from disk again after a refusal.
    write("scenes/Bad.json", c.file);
    LogCapture capture;
    EXPECT_FALSE(assets().sceneSource().prepare("Bad"));
    EXPECT_EQ(errorCount(capture), 1);
    const std::string& msg = assets().sceneSource().lastError();
    // Checked apart from c.where, because most rows give only the object path and field there.
    EXPECT_NE(msg.find("scenes/Bad.json"), std::string::npos) << msg;
    EXPECT_NE(msg.find(c.where), std::string::npos) << msg;
    EXPECT_NE(msg.find(c.what), std::string::npos) << msg;
    // The stored error and the logged line must carry the same text.
    EXPECT_TRUE(capture.contains(msg));
  }
}

// Two top objects share a name and the scene still loads, because the only reference in it leads
// to /Root/Only.
TEST_F(SceneIoFixture, DuplicateNamesAreFineUntilAReferenceNamesThem) {
  scene("Twins", R"([{"name": "Twin"}, {"name": "Twin"},
                     {"name": "Root", "components": [{"type": "SioProbe", "other": "/Root/Only"}],
                      "children": [{"name": "Only"}]}])");
  start();
  EXPECT_TRUE(world.loadSceneNow("Twins"));
  EXPECT_EQ(get<SioProbe>("/Root")->other.get(), find("/Root/Only"));
}

// Loads a good scene, then asks for a bad one both at once and for the next frame. Objects, active
// scene and wake-up count must stay as they were.
TEST_F(SceneIoFixture, RefusedSceneLeavesTheWorldUntouched) {
  scene("Good", R"([{"name": "Keep", "components": [{"type": "SioProbe"}]}])");
  // The first object is fine; only the last value is bad, so a loader that built as it read
  // would have created (and woken) objects by then.
  scene("Bad", R"([{"name": "Early", "components": [{"type": "SioProbe", "count": 1}],
                    "children": [{"name": "Inner", "components": [{"type": "SioTarget"}]}]},
                   {"name": "Late", "components": [{"type": "SioProbe", "other": "/Early/Missing"}]}])");
  start();
  ASSERT_TRUE(world.loadSceneNow("Good"));
  GameObject* keep = find("/Keep");
  const size_t objectCount = world.objects().size();
  // Reset after the good scene has loaded, since its own probe has already been counted.
  SioProbe::awakeCount = 0;

  EXPECT_FALSE(world.loadSceneNow("Bad"));
  // loadScene puts the change off to a later frame, but the file is checked at the call, so the
  // refusal comes at once and nothing is left pending.
  EXPECT_FALSE(world.loadScene("Bad"));
  EXPECT_FALSE(world.sceneLoadPending());
  // Runs a frame so that a load wrongly left in the queue would show up in the checks below.
  world.frame(1.f / 60.f);

  EXPECT_EQ(world.objects().size(), objectCount);
  // The same pointer as before, so Keep was not destroyed and built again.
  EXPECT_EQ(find("/Keep"), keep);
  EXPECT_EQ(find("/Early"), nullptr);
  EXPECT_EQ(SioProbe::awakeCount, 0);
  EXPECT_EQ(world.activeScene().name(), "Good");
}

// Override keys are paths from the instance's top object, with "" for that object itself. Inside
// one, a component type such as SioProbe sets fields on the component already there, while keys
// such as active and tag apply to the object.
TEST_F(SceneIoFixture, TemplateInstancesApplyOverridesAndKeepTheirOwnReferences) {
  scene("Garage", R"([
    {"name": "Marker"},
    {"template": "SioCar", "name": "Player", "position": [1, 2, 3],
     "overrides": {"": {"SioProbe": {"speed": 9, "objects": ["/Marker", "Body"]}},
                   "Body": {"active": false},
                   "Body/Wheel": {"SioTarget": {"hits": 4}, "tag": "Finish"}}},
    {"template": "SioCar"}
  ])");
  start();
  ASSERT_TRUE(world.loadSceneNow("Garage"));

  SioProbe* player = get<SioProbe>("/Player");
  ASSERT_NE(player, nullptr);
  EXPECT_EQ(find("/Player")->transform().localPosition(), (Vector3{1, 2, 3}));
  EXPECT_EQ(player->speed, 9.f);
  EXPECT_EQ(player->label, "car");  // not overridden: the template's value
  // The template's own paths follow the renamed root.
  EXPECT_EQ(player->other.get(), find("/Player/Body/Wheel"));
  // The template writes this one as "/Car/Body:SioTarget", a full path through its own top name.
  // In an instance named Player it must lead to /Player/Body.
  EXPECT_EQ(player->target.get(), get<SioTarget>("/Player/Body"));
  ASSERT_EQ(player->onHit.entries.size(), 1u);
  EXPECT_EQ(player->onHit.entries[0].target.get(), find("/Player/Body"));
  // Overrides are written in the scene: their paths are the scene's.
  ASSERT_EQ(player->objects.size(), 2u);
  EXPECT_EQ(player->objects[0].get(), find("/Marker"));
  // "Body" is counted from the object being overridden, so it gives /Player/Body, while "/Marker"
  // starts at the top of the scene.
  EXPECT_EQ(player->objects[1].get(), find("/Player/Body"));
  EXPECT_FALSE(find("/Player/Body")->activeSelf());
  EXPECT_EQ(get<SioTarget>("/Player/Body/Wheel")->hits, 4);
  EXPECT_EQ(find("/Player/Body/Wheel")->tag(), "Finish");

  // The second instance gives no name and takes Car from the template. Its speed of 1 and hits of
  // 1 show that Player's overrides did not reach the template itself.
  SioProbe* plain = get<SioProbe>("/Car");
  ASSERT_NE(plain, nullptr);
  EXPECT_EQ(plain->speed, 1.f);
  EXPECT_EQ(plain->other.get(), find("/Car/Body/Wheel"));
  EXPECT_EQ(get<SioTarget>("/Car/Body/Wheel")->hits, 1);

  // Copies made at run time point into themselves too.
  const TemplateAsset* car = assets().templateAsset("SioCar");
  ASSERT_NE(car, nullptr);
  GameObject* a = world.instantiate(*car);
  GameObject* b = world.instantiate(*car, Vector3{5, 0, 0}, Quaternion::identity());
  ASSERT_TRUE(a && b);
  // The expected object is looked up from the copy's own transform, so a link into another copy or
  // into /Car would fail.
  EXPECT_EQ(a->getComponent<SioProbe>()->other.get(), &a->transform().find("Body/Wheel")->gameObject());
  EXPECT_EQ(b->getComponent<SioProbe>()->other.get(), &b->transform().find("Body/Wheel")->gameObject());
  EXPECT_EQ(b->transform().position(), (Vector3{5, 0, 0}));
  // References are also in place before awake for copies made by instantiate.
  EXPECT_TRUE(a->getComponent<SioProbe>()->awakeSawTarget);
}

// A fault inside a template is reported through the scene that uses it: first the scene's file and
// object, then the template's file, object and field.
TEST_F(SceneIoFixture, TemplateRefusalsNameBothFiles) {
  write("templates/Broken.json", R"({"name": "Broken", "components": [{"type": "SioProbe", "count": "many"}]})");
  write("templates/Loop.json", R"({"name": "Loop", "children": [{"template": "Loop"}]})");
  scene("UsesBroken", R"([{"template": "Broken"}])");
  scene("UsesLoop", R"([{"template": "Loop"}])");
  start();
  LogCapture capture;
  EXPECT_FALSE(assets().sceneSource().prepare("UsesBroken"));
  EXPECT_NE(assets().sceneSource().lastError().find("scenes/UsesBroken.json: /Broken: template: template 'Broken' is "
                                                 "refused: templates/Broken.json: /Broken: SioProbe.count"),
            std::string::npos)
      << assets().sceneSource().lastError();
  // Loop holds an instance of itself, so expanding it would never end; it has to be refused.
  EXPECT_FALSE(assets().sceneSource().prepare("UsesLoop"));
  EXPECT_NE(assets().sceneSource().lastError().find("instance of itself"), std::string::npos);
  // One line for each refused scene, although Broken has a fault of its own as well.
  EXPECT_EQ(errorCount(capture), 2);
  EXPECT_EQ(assets().templateAsset("Broken"), nullptr);
}

// Reads back what SetUp put in project.json, then shows that a project listing a scene twice is
// refused.
TEST_F(SceneIoFixture, ProjectSettingsGiveBuildOrderAndLayers) {
  scene("Kinds", R"([{"name": "First"}])");
  scene("Garage", R"([{"name": "Second"}])");
  start();
  EXPECT_EQ(world.buildOrder(), (std::vector<std::string>{"Kinds", "Garage"}));
  EXPECT_EQ(assets().layerFromName("Cars"), 8);
  // An unknown layer name gives -1, and a number without a layer gives an empty name.
  EXPECT_EQ(assets().layerFromName("Boats"), -1);
  EXPECT_EQ(assets().layerName(8), "Cars");
  EXPECT_EQ(assets().layerName(40), "");
  // Default is bit 0 and Cars is bit 8, so the mask is 1 + 256 = 257. Boats is unknown and adds no
  // bit.
  EXPECT_EQ(assets().layerMask({"Default", "Cars", "Boats"}), (1u << 0) | (1u << 8));
  EXPECT_EQ(assets().qualityLevels(), (std::vector<std::string>{"Low", "High"}));
  // Index 1 of the build order is Garage. The load waits for world.frame below, after project.json
  // has been overwritten.
  ASSERT_TRUE(world.loadScene(1));
  write("project.json", R"({"scenes": ["Kinds", "Garage", "Kinds"]})");
  {
    LogCapture capture;
    // A second library reads the changed file, so the refusal does not touch the one the world is
    // using.
    AssetLibrary twice(dir_.string());
    EXPECT_FALSE(twice.loadProject());
    EXPECT_TRUE(capture.contains("project.json: scenes: 'Kinds' is listed twice"));
  }
  world.frame(1.f / 60.f);
  EXPECT_EQ(world.activeScene().name(), "Garage");
  EXPECT_NE(find("/Second"), nullptr);
}

}  // namespace
}  // namespace qz::sceneio_test
