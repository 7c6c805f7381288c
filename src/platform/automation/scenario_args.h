#pragma once
// Reading and writing the numbers of scenario lines, for the runner and every set of game commands.
#include <string>
#include <string_view>
#include <vector>

namespace qz::scenario_args {

// The whole word as a number; false for anything else.
bool toInt(const std::string& s, int& out);
bool toFloat(const std::string& s, float& out);
std::string formatFloat(double v);
// Exactly `count` words, else `error` is "usage: USAGE".
bool need(const std::vector<std::string>& words, size_t count, std::string_view usage, std::string& error);

}  // namespace qz::scenario_args
