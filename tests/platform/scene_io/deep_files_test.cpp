// Files built to break the loader: nested far too deep, too large, or holding a value too big
// to print. Each is refused with one message naming the file, and no message writes out a whole
// value.
#include "scene_io_test_support.h"

#include "platform/scene_io/json_file.h"

namespace qz::sceneio_test {

// A minimal resource type with a single list field, which gives the resource case below something
// to load.
struct SioDeep {
  std::vector<float> values;
};
QZ_RECORD(SioDeep) { r.field("values", &SioDeep::values); }

namespace {

// Wraps the inner text in the given number of arrays: nested(3) gives [[[0]]].
std::string nested(int depth, const std::string& inner = "0") {
  return std::string(size_t(depth), '[') + inner + std::string(size_t(depth), ']');
}

// A chain of objects each the only child of the one before.
std::string childChain(int depth) {
  // Each step opens an object and an array, so it adds two levels of nesting. A depth of 30 makes
  // 60 levels plus one for the leaf object.
  std::string s;
  for (int i = 0; i < depth; ++i) s += R"({"name": "L", "children": [)";
  s += R"({"name": "Leaf"})";
  for (int i = 0; i < depth; ++i) s += "]}";
  return s;
}

TEST_F(SceneIoFixture, FilesNestedTooDeepAreRefusedWithOneMessageNamingTheFile) {
  const std::string deep = nested(100'000);  // 200 KB
  struct Case {
    const char* name;
    // Writing and loading are kept as functions so that each case puts its own broken file in
    // place just before it is loaded.
    std::function<void()> write;
    std::function<bool()> load;
    const char* file;
  };
  // The expected texts are matched as parts of a log line, so some give only its beginning. The
  // template case must name the template's file, not the scene that uses it. The last case is
  // nearly flat: kMaxJsonBytes spaces plus two brackets are already over the size limit.
  const Case cases[] = {
      {"scene field", [&] { scene("Bad", R"([{"name": "Root", "components": [{"type": "SioProbe", "numbers": )" + deep + "}]}]"); },
       [&] { return assets().sceneSource().prepare("Bad"); }, "scenes/Bad.json: line 1: nested more than 64 levels deep"},
      {"children chain", [&] { scene("Bad", "[" + childChain(10'000) + "]"); },
       [&] { return assets().sceneSource().prepare("Bad"); }, "scenes/Bad.json: line 1: nested more than 64"},
      {"template", [&] {
         write("templates/Deep.json", R"({"name": "Deep", "components": [{"type": "SioProbe", "numbers": )" + deep + "}]}");
         scene("Bad", R"([{"template": "Deep"}])");
       },
       [&] { return assets().sceneSource().prepare("Bad"); }, "templates/Deep.json: line 1: nested more than 64"},
      {"resource", [&] { write("resources/Deep.json", R"({"type": "SioDeep", "values": )" + nested(1'000'000) + "}"); },
       [&] { return Resources::load<SioDeep>("Deep") != nullptr; }, "resources/Deep.json: line 1: nested more than 64"},
      {"project", [&] { write("project.json", R"({"scenes": )" + deep + "}"); },
       [&] { return AssetLibrary(dir_.string()).loadProject(); }, "project.json: line 1: nested more than 64"},
      {"too large", [&] { scene("Bad", "[" + std::string(kMaxJsonBytes, ' ') + "]"); },
       [&] { return assets().sceneSource().prepare("Bad"); }, "scenes/Bad.json: more than 4194304 bytes; refused"},
  };
  // The good project has to be loaded before the loop, because one case overwrites project.json
  // with a broken one. That case uses an AssetLibrary of its own, and the case after it still
  // works with the library loaded here.
  start();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.write();
    // A fresh capture for each case, so that the count of one below covers this load alone.
    LogCapture capture;
    EXPECT_FALSE(c.load());
    EXPECT_EQ(errorCount(capture), 1);
    EXPECT_TRUE(capture.contains(c.file)) << (capture.lines().empty() ? "" : capture.lines().back().text);
  }
}

TEST_F(SceneIoFixture, NestingWithinTheLimitLoadsAndBracketsInTextsDoNotCount) {
  // The chain is 61 levels deep and the array around it makes 62, close to the limit of 64. The
  // 200 brackets in the name would go far past it if they were counted.
  scene("Deepish", "[" + childChain(30) + R"(, {"name": ")" + std::string(200, '[') + R"("}])");
  start();
  EXPECT_TRUE(assets().sceneSource().prepare("Deepish")) << assets().sceneSource().lastError();
}

// The depth check reads strings as the parser does: a quote after an odd run of backslashes is
// text, after an even run it ends the string; the refusal names the line of the deepest bracket.
TEST(JsonDepthCheck, EscapedQuotesAndLines) {
  const std::string deep = nested(100);
  struct Case {
    const char* name;
    std::string text;
    std::string error;  // empty: parses
  };
  const Case cases[] = {
      {"escaped quote keeps brackets in the text", R"({"a": "\")" + deep + R"("})", ""},
      {"escaped backslash ends the string", R"({"a": "\\", "b": )" + deep + "}",
       "f.json: line 1: nested more than 64 levels deep; refused"},
      {"three backslashes and a quote stay text", R"({"a": "\\\")" + deep + R"("})", ""},
      {"line of the bracket past the limit", "{\n\"a\": \"x\\ny\",\n\"b\":\n" + deep + "}",
       "f.json: line 4: nested more than 64 levels deep; refused"},
      {"brackets after the last string", R"(["a", "b"])", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    nlohmann::json out;
    std::string error;
    const bool ok = parseJson(c.text, "f.json", out, error);
    EXPECT_EQ(ok, c.error.empty());
    // The whole message is compared, and a successful parse must leave it empty.
    EXPECT_EQ(error, c.error);
  }
}

TEST_F(SceneIoFixture, MessagesShowOnlyTheStartOfAWrongValue) {
  std::string wide = "[";
  // Wide but shallow, and about 400 KB, so the text passes both the depth and the size limit and
  // is refused only for having the wrong type.
  for (int i = 0; i < 50'000; ++i) wide += "[1, 2], ";
  wide += "3]";
  struct Case {
    const char* name;
    std::string field;
    const char* shown;
  };
  // The nested value stops at 50 levels to stay under the depth limit; otherwise the refusal would
  // come from the depth check. The input has a space in "[1, 2]" but the message shows "[1,2]", so
  // it prints the parsed value, not the file's text.
  const Case cases[] = {
      {"wide array", R"("speed": )" + wide, "found [[1,2],[1,2],"},
      {"nested array", R"("speed": )" + nested(50), "found [[[[[[[[[["},
      {"long text", R"("count": ")" + std::string(100'000, 'x') + "\"", "found \"xxxxxxxx"},
  };
  start();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    scene("Bad", R"([{"name": "Root", "components": [{"type": "SioProbe", )" + c.field + "}]}]");
    LogCapture capture;
    EXPECT_FALSE(assets().sceneSource().prepare("Bad"));
    const std::string& msg = assets().sceneSource().lastError();
    EXPECT_NE(msg.find(c.shown), std::string::npos) << msg;
    EXPECT_NE(msg.find("..."), std::string::npos) << msg;
    // The values are up to 400 KB long, so this bound fails if a whole one is printed.
    EXPECT_LT(msg.size(), 200u) << msg;
  }
}

}  // namespace
}  // namespace qz::sceneio_test
