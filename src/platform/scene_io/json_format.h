#pragma once
// The one canonical text of the game's JSON files (scenes, templates, resources), so that every
// file reads alike however it was written, and a change shows as the lines it touched.
//
// The canonical form:
//  - Keys in a fixed order: "scene", "type", "template", "name", "tag", "layer", "active",
//    "enabled", "position", "rotation", "scale", "target", "component", "method", "arg", then
//    every other key in byte order, then "overrides", "components", "children", "objects".
//  - ", " between entries and ": " after keys; numbers as parsed (2.0 stays 2.0).
//  - A value goes on one line when it fits within 120 columns, unless it holds a non-empty
//    "children" or "objects" list.
//  - Those lists, the document itself, and any other object holding such a list except an object
//    of the tree (one with a "name" or "template"), are blocks: one entry per line, two spaces
//    deeper than the line that opens them, the closing bracket on a line of its own.
//  - Any other value too long for its line is packed: entries follow the opening bracket while
//    they fit, continuation lines start one column right of it, the closing bracket follows the
//    last entry. An entry after one that took several lines starts a line of its own.
// The text depends only on the parsed value, so formatting canonical text changes nothing.
#include <nlohmann/json.hpp>

#include <string>

namespace qz {

// The canonical text of `doc`, ending with a newline.
std::string formatAssetJson(const nlohmann::json& doc);

}  // namespace qz
