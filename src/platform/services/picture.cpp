/*
 * Decodes picture bytes with stb_image, cheapest check first: byte count, then header, then the
 * full decode. Each failing step fills error and returns null; on success error is left empty.
 */
#include "platform/services/picture.h"

#include <stb_image.h>

#include <climits>
#include <cstring>

#include <fmt/format.h>

namespace qz {

std::shared_ptr<const Picture> decodePicture(std::string_view bytes, std::string& error, const PictureLimits& limits) {
  error.clear();
  if (bytes.empty()) return error = "no bytes", nullptr;
  // stb_image takes the length as an int, so INT_MAX holds even when the caller allows more bytes.
  if (bytes.size() > limits.maxBytes || bytes.size() > std::size_t(INT_MAX))
    return error = fmt::format("{} bytes is over the {} byte limit", bytes.size(), limits.maxBytes), nullptr;

  const auto* data = reinterpret_cast<const stbi_uc*>(bytes.data());
  const int length = int(bytes.size());
  int w = 0, h = 0, channels = 0;
  if (!stbi_info_from_memory(data, length, &w, &h, &channels))
    return error = fmt::format("not a picture ({})", stbi_failure_reason() ? stbi_failure_reason() : "unknown format"),
           nullptr;
  if (w <= 0 || h <= 0 || w > limits.maxSide || h > limits.maxSide ||
      std::size_t(w) * std::size_t(h) > limits.maxPixels)
    return error = fmt::format("{}x{} pixels is over the {}x{} limit", w, h, limits.maxSide, limits.maxSide), nullptr;

  // The final 4 asks for four channels whatever the file stores, which is why the copy below takes
  // w * h * 4 bytes: 2x3 pixels give 24.
  stbi_uc* pixels = stbi_load_from_memory(data, length, &w, &h, &channels, 4);
  if (!pixels)
    return error = fmt::format("does not decode ({})", stbi_failure_reason() ? stbi_failure_reason() : "unknown"),
           nullptr;
  auto picture = std::make_shared<Picture>();
  picture->width = w;
  picture->height = h;
  picture->rgba.assign(pixels, pixels + std::size_t(w) * std::size_t(h) * 4);
  stbi_image_free(pixels);
  return picture;
}

}  // namespace qz
