#pragma once
// Checks for URLs we hand to the outside world (the system browser, HTTP downloads).
#include <string>
#include <string_view>

namespace qz {

// True for an absolute http:// or https:// URL with a non-empty host and nothing a shell or a
// browser could read as something else: no whitespace, control characters or backslashes.
bool isWebUrl(std::string_view url);

// The URL made safe to print in a log line: control and non-ASCII bytes escaped, long text cut.
std::string printableUrl(std::string_view url);

}  // namespace qz
