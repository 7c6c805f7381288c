// What cross-promotion downloads: the bytes as a picture (size checks before decoding, and a
// picture that decodes must be as large as it says and within the limits) and as a link text
// (only an http(s) address without whitespace, control bytes or backslashes reaches the browser,
// and a refused one prints as plain ASCII).
#include <cctype>
#include <cstdlib>
#include <string>

#include "fuzz_support.h"
#include "platform/services/browser.h"
#include "platform/services/picture.h"
#include "platform/services/url.h"

namespace {

// The scheme is read without regard to case ("HTTPS://" is the same address).
bool startsWith(std::string_view s, std::string_view prefix) {
  if (s.size() < prefix.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(s[i])) != prefix[i]) return false;
  return true;
}

// Said again here, independently of the game's own check, so a loosened check is caught.
bool safeToLaunch(std::string_view url) {
  if (!startsWith(url, "http://") && !startsWith(url, "https://")) return false;
  for (const char c : url) {
    const auto b = static_cast<unsigned char>(c);
    if (b <= 0x20 || b == 0x7f || c == '\\') return false;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace qz;
  fuzz::quietLog();
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);

  PictureLimits limits;
  limits.maxBytes = 64 << 10;
  limits.maxSide = 256;
  limits.maxPixels = 256 * 128;
  std::string error;
  if (const auto picture = decodePicture(bytes, error, limits)) {
    if (picture->width <= 0 || picture->height <= 0 || picture->width > limits.maxSide ||
        picture->height > limits.maxSide || std::size_t(picture->width) * std::size_t(picture->height) > limits.maxPixels ||
        picture->rgba.size() != std::size_t(picture->width) * std::size_t(picture->height) * 4)
      std::abort();
  } else if (error.empty()) {
    std::abort();  // a refusal always says why
  }

  static bool launched = false;
  static std::string launchedUrl;
  Browser::setLauncher([](const std::string& url) {
    launched = true;
    launchedUrl = url;
    return true;
  });
  launched = false;
  const bool opened = Browser::openUrl(bytes);
  if (opened != launched || opened != isWebUrl(bytes)) std::abort();
  if (launched && (launchedUrl != bytes || !safeToLaunch(launchedUrl))) std::abort();
  for (const char c : printableUrl(bytes)) {
    const auto b = static_cast<unsigned char>(c);
    if (b < 0x20 || b >= 0x7f) std::abort();
  }
  Browser::clearOpened();
  return 0;
}
