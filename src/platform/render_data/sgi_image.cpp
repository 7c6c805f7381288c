/*
 * Decodes an SGI image from memory or a file into interleaved RGBA bytes. The header is checked
 * first, then the channels are gathered as separate planes, either unpacked row by row or copied
 * whole, and finally woven together pixel by pixel. The output is only written once every plane is
 * complete, so a failed decode leaves it as it was.
 */
#include "platform/render_data/sgi_image.h"

#include <fmt/format.h>

#include <algorithm>
#include <fstream>
#include <iterator>

namespace qz {

namespace {

// The format stores its numbers high byte first; assembling them by bytes works on any host.
uint16_t be16(const uint8_t* p) { return uint16_t((p[0] << 8) | p[1]); }
uint32_t be32(const uint8_t* p) { return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | p[3]; }

constexpr size_t kHeader = 512;
constexpr int kMaxSide = 8192;

// One run-length encoded scanline of one channel into `row` (width bytes).
bool unpackRow(const uint8_t* data, size_t size, size_t offset, size_t length, uint8_t* row, int width) {
  // Compared by subtraction so that a huge offset plus length cannot wrap round. With size 1000
  // and offset 900, a length of 200 exceeds the remaining 100 and is refused.
  if (offset > size || length > size - offset) return false;
  const uint8_t* p = data + offset;
  const uint8_t* end = p + length;
  int x = 0;
  while (p < end) {
    const uint8_t code = *p++;
    // The low seven bits count and the high bit picks the kind: 0x83 copies the next three bytes,
    // 0x05 repeats the next byte five times. A zero count ends the row.
    const int count = code & 0x7f;
    if (count == 0) break;
    if (x + count > width) return false;
    if (code & 0x80) {  // `count` literal bytes
      if (end - p < count) return false;
      for (int i = 0; i < count; ++i) row[x++] = *p++;
    } else {  // one byte repeated `count` times
      if (p >= end) return false;
      const uint8_t v = *p++;
      for (int i = 0; i < count; ++i) row[x++] = v;
    }
  }
  // A row that ends early counts as damaged too.
  return x == width;
}

}  // namespace

bool decodeSgi(const uint8_t* data, size_t size, SgiImage& out, std::string& error) {
  if (size < kHeader || be16(data) != 474) {
    error = "not an SGI image";
    return false;
  }
  const bool rle = data[2] == 1;
  const int bpc = data[3];
  const int width = be16(data + 6), height = be16(data + 8);
  // A stored channel count of 0 is read as one grey channel.
  const int channels = std::max<int>(1, be16(data + 10));
  if (bpc != 1) {
    error = fmt::format("{} bytes per channel (only 1 is read)", bpc);
    return false;
  }
  // Checked before allocating: the planes can take at most 8192 x 8192 x 4 bytes.
  if (width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide || channels > 4) {
    error = fmt::format("unreadable size {}x{} with {} channels", width, height, channels);
    return false;
  }
  const size_t w = size_t(width), h = size_t(height), c = size_t(channels);
  std::vector<uint8_t> planes(w * h * c);
  if (rle) {
    // One four-byte entry per row and channel, all starts before all lengths. Two rows of three
    // channels make 24 bytes per table, so the lengths begin at byte 536.
    const size_t tables = h * c * 4;
    if (size < kHeader + tables * 2) {
      error = "run-length tables cut short";
      return false;
    }
    const uint8_t* starts = data + kHeader;
    const uint8_t* lengths = starts + tables;
    for (size_t ch = 0; ch < c; ++ch)
      for (size_t y = 0; y < h; ++y) {
        const size_t i = ch * h + y;
        if (!unpackRow(data, size, be32(starts + i * 4), be32(lengths + i * 4), &planes[(ch * h + y) * w], width)) {
          error = fmt::format("damaged run at row {} of channel {}", y, ch);
          return false;
        }
      }
  } else {
    if (size - kHeader < planes.size()) {
      error = "pixel data cut short";
      return false;
    }
    std::copy(data + kHeader, data + kHeader + planes.size(), planes.begin());
  }
  out = SgiImage{};
  out.width = width;
  out.height = height;
  out.channels = channels;
  out.rgba.resize(w * h * 4);
  for (size_t y = 0; y < h; ++y)
    for (size_t x = 0; x < w; ++x) {
      auto at = [&](size_t ch) { return planes[(ch * h + y) * w + x]; };
      uint8_t* px = &out.rgba[(y * w + x) * 4];
      if (c >= 3) {
        px[0] = at(0), px[1] = at(1), px[2] = at(2);
      } else {
        px[0] = px[1] = px[2] = at(0);
      }
      // With two channels the second plane is alpha, not green.
      px[3] = c == 4 ? at(3) : c == 2 ? at(1) : 255;
      out.hasTransparency = out.hasTransparency || px[3] < 255;
    }
  return true;
}

bool readSgiFile(const std::string& path, SgiImage& out, std::string& error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = "cannot be opened";
    return false;
  }
  const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // An empty file fails the decoder's size check before any byte is read.
  return decodeSgi(bytes.data(), bytes.size(), out, error);
}

}  // namespace qz
