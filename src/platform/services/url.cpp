/*
 * Checks web URLs and escapes URLs for the log. isWebUrl() refuses bad bytes first, then strips
 * the scheme, the path, the user info and the port in that order, and tests the host that remains.
 * printableUrl() does not depend on that check and takes any bytes.
 */
#include "platform/services/url.h"

#include <fmt/format.h>

namespace qz {
namespace {

// The prefix must be given in lower case, since only the text is folded.
bool startsWithNoCase(std::string_view text, std::string_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (size_t i = 0; i < prefix.size(); ++i) {
    char c = text[i];
    if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    if (c != prefix[i]) return false;
  }
  return true;
}

bool isAlnum(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'); }
bool isHex(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

bool isHostName(std::string_view host) {
  if (host.empty()) return false;
  if (host.front() == '[') {  // IPv6 literal
    if (host.size() < 3 || host.back() != ']') return false;
    for (char c : host.substr(1, host.size() - 2))
      if (!isHex(c) && c != ':' && c != '.') return false;
    return true;
  }
  for (char c : host)
    if (!isAlnum(c) && c != '-' && c != '.' && c != '_' && c != '~' && c != '%') return false;
  return true;
}

bool isPort(std::string_view port) {
  // Five digits at most keep the value under 100000, so the int cannot overflow; 65536 is then
  // refused by the range check.
  if (port.empty() || port.size() > 5) return false;
  int value = 0;
  for (char c : port) {
    if (c < '0' || c > '9') return false;
    value = value * 10 + (c - '0');
  }
  return value <= 65535;
}

}  // namespace

bool isWebUrl(std::string_view url) {
  for (char c : url) {
    // Compared as unsigned, because where char is signed a byte from 0x80 up would be negative and
    // pass for a control character.
    auto b = static_cast<unsigned char>(c);
    if (b <= 0x20 || b == 0x7f || c == '\\') return false;
  }
  std::string_view rest;
  if (startsWithNoCase(url, "https://"))
    rest = url.substr(8);
  else if (startsWithNoCase(url, "http://"))
    rest = url.substr(7);
  else
    return false;

  std::string_view authority = rest.substr(0, rest.find_first_of("/?#"));
  // User info goes before the port is looked for; otherwise the colon in "user:pw@host" would be
  // read as the start of a port.
  if (size_t at = authority.rfind('@'); at != std::string_view::npos) authority.remove_prefix(at + 1);
  std::string_view host = authority;
  size_t colon = authority.rfind(':');
  // A colon with a ']' after it lies inside an IPv6 literal: "[::1]" has no port, while "[::1]:80"
  // splits at its last colon.
  if (colon != std::string_view::npos && authority.find(']', colon) == std::string_view::npos) {
    if (!isPort(authority.substr(colon + 1))) return false;
    host = authority.substr(0, colon);
  }
  return isHostName(host);
}

// The limit counts input bytes, and an escaped byte prints as four characters, so the output can
// reach 800 plus the dots.
std::string printableUrl(std::string_view url) {
  constexpr size_t kMaxShown = 200;
  std::string out;
  for (size_t i = 0; i < url.size() && i < kMaxShown; ++i) {
    auto b = static_cast<unsigned char>(url[i]);
    if (b < 0x20 || b >= 0x7f)
      out += fmt::format("\\x{:02x}", b);
    else
      out += url[i];
  }
  if (url.size() > kMaxShown) out += "...";
  return out;
}

}  // namespace qz
