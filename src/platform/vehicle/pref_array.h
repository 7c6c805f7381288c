#pragma once
// Integer arrays in the preference store, as the car package keeps them (best scores): one text
// value of decimal integers separated by commas ("9120,4410,800"). A value that cannot be read is
// reported once per read and reads as empty, so a damaged entry never stops a screen.
#include <string_view>
#include <vector>

namespace qz {

std::vector<int> readIntArray(std::string_view key);
void writeIntArray(std::string_view key, const std::vector<int>& values);
// The parsing on its own; false (values emptied) when `text` is not such a list.
bool parseIntArray(std::string_view text, std::vector<int>& values);

}  // namespace qz
