#pragma once
// Reading JSON asset files without exceptions; syntax errors name the line and column. Every
// file the game reads is small and shallow (the deepest scene nests 16 levels), so a file past
// these limits is refused before it is parsed: a value nested 100,000 deep would otherwise
// overflow the stack in whatever walks it next (a copy, a dump, the scene builder).
#include <nlohmann/json.hpp>

#include <cstddef>
#include <string>
#include <string_view>

namespace qz {

inline constexpr int kMaxJsonDepth = 64;
inline constexpr std::size_t kMaxJsonBytes = 4u << 20;

// A value for a message: at most `limit` characters ("..." at the cut), written without walking
// more of the value than it shows.
std::string briefJson(const nlohmann::json& v, std::size_t limit = 60);

// false with `error` set to "NAME: line L, column C: what" (NAME as the file should be named in
// messages).
bool parseJson(std::string_view text, const std::string& name, nlohmann::json& out, std::string& error);
// false with `error` set when the file cannot be read or does not parse.
bool readJsonFile(const std::string& path, const std::string& name, nlohmann::json& out, std::string& error);
// The same, telling a missing file (no regular file at `path`; `error` untouched) from one that is
// there but refused.
enum class JsonFileRead { Ok, Missing, Refused };
JsonFileRead readJsonFileIfPresent(const std::string& path, const std::string& name, nlohmann::json& out,
                                   std::string& error);

}  // namespace qz
