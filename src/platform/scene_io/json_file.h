#pragma once
// Reading JSON asset files without exceptions; syntax errors name the line and column.
#include <nlohmann/json.hpp>

#include <string>
#include <string_view>

namespace qz {

// false with `error` set to "NAME: line L, column C: what" (NAME as the file should be named in
// messages).
bool parseJson(std::string_view text, const std::string& name, nlohmann::json& out, std::string& error);
// false with `error` set when the file cannot be read or does not parse.
bool readJsonFile(const std::string& path, const std::string& name, nlohmann::json& out, std::string& error);

}  // namespace qz
