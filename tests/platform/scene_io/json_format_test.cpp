/*
 * Checks the text that formatAssetJson produces from parsed JSON. One test runs a table of inputs
 * against their exact expected text, covering key order, which lists become blocks and how long
 * values wrap. It then parses that text and formats it again, to show that the data survived and
 * the layout is stable. The other test formats a large table and measures its lines, because there
 * the width limit matters and not the exact text.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/scene_io/json_format.h"

namespace qz {
namespace {

using nlohmann::json;

// The label in what states the rule that the case pins down, and it is shown when the case fails.
struct FormatCase {
  const char* what;
  const char* input;
  const char* canonical;
};

const FormatCase kCases[] = {
    {"structural keys first in their order, fields in byte order, lists last",
     R"([{"children": [], "zeta": 1, "components": [], "name": "A", "alpha": [1, 2.0], "template": "T", "active": false}])",
     R"([{"template": "T", "name": "A", "active": false, "alpha": [1, 2.0], "zeta": 1, "components": [], "children": []}])"
     "\n"},
    {"callback entries read target, component, method, arg",
     R"([{"arg": 3, "method": "Go", "component": "Menu", "target": "/Menu"}])",
     R"([{"target": "/Menu", "component": "Menu", "method": "Go", "arg": 3}])"
     "\n"},
    {"the document is a block; a children list is a block even when it would fit",
     R"({"name": "Root", "children": [{"name": "A"}, {"name": "B", "children": [{"name": "C"}]}]})",
     "{\n"
     "  \"name\": \"Root\",\n"
     "  \"children\": [\n"
     "    {\"name\": \"A\"},\n"
     "    {\"name\": \"B\",\n"
     "     \"children\": [\n"
     "       {\"name\": \"C\"}\n"
     "     ]}\n"
     "  ]\n"
     "}\n"},
    {"an object holding a children list is a block unless it is an object of the tree",
     R"({"template": "Walker", "overrides": {"Body": {"children": [{"name": "Seat"}]}, "Body/Wheel": {"active": false}}})",
     "{\n"
     "  \"template\": \"Walker\",\n"
     "  \"overrides\": {\n"
     "    \"Body\": {\n"
     "      \"children\": [\n"
     "        {\"name\": \"Seat\"}\n"
     "      ]\n"
     "    },\n"
     "    \"Body/Wheel\": {\"active\": false}\n"
     "  }\n"
     "}\n"},
    {"a value too long for its line is packed, continuing one column right of its bracket",
     R"({"objects": [{"name": "Button", "components": [
          {"type": "RectLayout", "anchorMin": [0.1, 0.1], "anchorMax": [0.1, 0.1], "sizeDelta": [260, 80]},
          {"type": "Text", "text": "A label long enough to need a line of its own", "fontSize": 28}]}]})",
     "{\n"
     "  \"objects\": [\n"
     "    {\"name\": \"Button\",\n"
     "     \"components\": [{\"type\": \"RectLayout\", \"anchorMax\": [0.1, 0.1], \"anchorMin\": [0.1, 0.1], "
     "\"sizeDelta\": [260, 80]},\n"
     "                    {\"type\": \"Text\", \"fontSize\": 28, \"text\": \"A label long enough to need a line of its "
     "own\"}]}\n"
     "  ]\n"
     "}\n"},
    {"after an entry that took several lines the next one starts a line",
     R"([{"type": "Car", "wheels": [{"wheel": "WheelFL", "model": "WheelFL/Model", "steer": true, "radius": 0.34},
                                    {"wheel": "WheelRL", "model": "WheelRL/Model", "drive": true}], "mass": 1250},
         {"type": "Engine"}])",
     "[{\"type\": \"Car\", \"mass\": 1250,\n"
     "  \"wheels\": [{\"model\": \"WheelFL/Model\", \"radius\": 0.34, \"steer\": true, \"wheel\": \"WheelFL\"},\n"
     "             {\"drive\": true, \"model\": \"WheelRL/Model\", \"wheel\": \"WheelRL\"}]},\n"
     " {\"type\": \"Engine\"}]\n"},
    {"empty containers, scalars and text as parsed",
     R"({"type": "Settings", "list": [], "map": {}, "off": null, "f": -0.5e-3, "t": "caf\u00e9 \"q\""})",
     "{\n"
     "  \"type\": \"Settings\",\n"
     "  \"f\": -0.0005,\n"
     "  \"list\": [],\n"
     "  \"map\": {},\n"
     "  \"off\": null,\n"
     "  \"t\": \"caf\xc3\xa9 \\\"q\\\"\"\n"
     "}\n"},
};

TEST(JsonFormat, CanonicalFormIsFixedAndIdempotent) {
  for (const FormatCase& c : kCases) {
    SCOPED_TRACE(c.what);
    const std::string text = formatAssetJson(json::parse(c.input));
    EXPECT_EQ(text, c.canonical);
    const json reread = json::parse(text);
    // Objects compare without regard to key order, so the reordering does not matter here and only
    // lost or altered values fail. The comparison also treats 2.0 and 2 as equal, so it is the
    // text check above that guards the number's form.
    EXPECT_EQ(reread, json::parse(c.input));
    // Formatting a file that is already canonical must change nothing.
    EXPECT_EQ(formatAssetJson(reread), text);
  }
}

TEST(JsonFormat, NoLineGrowsPastTheWidthWhenItCanBreak) {
  json row = json::array();
  // The numbers 0 to 59000 take 287 characters, and their separators another 118, so a row cannot
  // fit in 120 columns and has to be wrapped.
  for (int i = 0; i < 60; ++i) row.push_back(i * 1000);
  const std::string text = formatAssetJson(json{{"type", "Table"}, {"rows", json::array({row, row})}});
  size_t start = 0, longest = 0;
  // Measures each line without its line break. The step moves start past the break before
  // searching again, since the search begins at the new start.
  for (size_t nl = text.find('\n'); nl != std::string::npos; start = nl + 1, nl = text.find('\n', start))
    longest = std::max(longest, nl - start);
  EXPECT_LE(longest, 120u);
  // Reads the last number of the second row, 59 times 1000, to show that wrapping dropped nothing.
  EXPECT_EQ(json::parse(text)["rows"][1][59], 59000);
}

}  // namespace
}  // namespace qz
