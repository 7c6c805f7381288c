#pragma once
// Pictures that arrive at run time (downloads): RGBA pixels, checked against size limits before
// they are decoded, so a hostile or broken file costs neither much memory nor time.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace qz {

struct Picture {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgba;  // width * height * 4 bytes, top row first
};

struct PictureLimits {
  std::size_t maxBytes = std::size_t(4) << 20;  // encoded file
  int maxSide = 2048;                           // pixels, either side
  std::size_t maxPixels = std::size_t(2048) * 2048;
};

// Reads a PNG, JPEG, BMP, GIF or TGA picture. The header's size is checked against `limits`
// before any pixel is decoded. Null with `error` set when the bytes are refused or do not decode.
// (This is the one entry point for untrusted picture bytes; fuzz it.)
std::shared_ptr<const Picture> decodePicture(std::string_view bytes, std::string& error, const PictureLimits& limits = {});

}  // namespace qz
