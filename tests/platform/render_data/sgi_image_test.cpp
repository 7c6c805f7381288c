#include "platform/render_data/sgi_image.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace qz {
namespace {

// A 512-byte SGI header for a width x height image with `channels` 8-bit channels.
std::vector<uint8_t> header(bool rle, int width, int height, int channels) {
  std::vector<uint8_t> h(512, 0);
  h[0] = 0x01, h[1] = 0xDA;  // magic 474
  h[2] = rle ? 1 : 0;
  h[3] = 1;                   // bytes per channel
  h[5] = channels == 1 ? 2 : 3;
  h[6] = uint8_t(width >> 8), h[7] = uint8_t(width);
  h[8] = uint8_t(height >> 8), h[9] = uint8_t(height);
  h[11] = uint8_t(channels);
  return h;
}

void put32(std::vector<uint8_t>& d, size_t at, uint32_t v) {
  d[at] = uint8_t(v >> 24), d[at + 1] = uint8_t(v >> 16), d[at + 2] = uint8_t(v >> 8), d[at + 3] = uint8_t(v);
}

// A 3x2 RGB image, run-length encoded: each scanline of each channel is one run of its own
// value, except the red of the top row, three literal bytes.
std::vector<uint8_t> rleImage() {
  std::vector<uint8_t> d = header(true, 3, 2, 3);
  const size_t tables = 2 * 3 * 4;
  d.resize(512 + tables * 2);
  std::vector<std::vector<uint8_t>> rows = {
      {0x03, 10, 0x00},          // red, bottom row: 10 10 10
      {0x83, 1, 2, 3, 0x00},     // red, top row: 1 2 3
      {0x03, 20, 0x00},          // green
      {0x03, 21, 0x00},
      {0x03, 30, 0x00},          // blue
      {0x03, 31, 0x00},
  };
  for (size_t i = 0; i < rows.size(); ++i) {
    put32(d, 512 + i * 4, uint32_t(d.size()));
    put32(d, 512 + tables + i * 4, uint32_t(rows[i].size()));
    d.insert(d.end(), rows[i].begin(), rows[i].end());
  }
  return d;
}

TEST(SgiImage, DecodesPlainAndRunLengthImagesBottomRowFirst) {
  SgiImage im;
  std::string error;
  std::vector<uint8_t> rle = rleImage();
  ASSERT_TRUE(decodeSgi(rle.data(), rle.size(), im, error)) << error;
  EXPECT_EQ(im.width, 3);
  EXPECT_EQ(im.height, 2);
  EXPECT_FALSE(im.hasTransparency);
  const std::vector<uint8_t> expected = {10, 20, 30, 255, 10, 20, 30, 255, 10, 20, 30, 255,
                                         1,  21, 31, 255, 2,  21, 31, 255, 3,  21, 31, 255};
  EXPECT_EQ(im.rgba, expected);

  // Plain grey + alpha, 2x1: planes one after the other.
  std::vector<uint8_t> plain = header(false, 2, 1, 2);
  plain.insert(plain.end(), {50, 60, 255, 128});
  ASSERT_TRUE(decodeSgi(plain.data(), plain.size(), im, error)) << error;
  EXPECT_EQ(im.rgba, (std::vector<uint8_t>{50, 50, 50, 255, 60, 60, 60, 128}));
  EXPECT_TRUE(im.hasTransparency);
}

TEST(SgiImage, RefusesDamagedFilesWithoutReadingPastThem) {
  struct Case {
    const char* name;
    std::vector<uint8_t> data;
    const char* why;
  };
  std::vector<uint8_t> offsetOut = rleImage();
  put32(offsetOut, 512, 1u << 30);  // first run far past the end
  std::vector<uint8_t> runTooLong = rleImage();
  runTooLong[runTooLong.size() - 3] = 0x05;  // 5 pixels into a row of 3
  std::vector<uint8_t> literalCut = rleImage();
  put32(literalCut, 512 + 24 + 4, 3);  // the literal run's scanline cut to 3 bytes
  std::vector<uint8_t> plainCut = header(false, 4, 4, 3);
  plainCut.resize(plainCut.size() + 10);
  const Case cases[] = {
      {"short", std::vector<uint8_t>(100, 0), "not an SGI image"},
      {"magic", std::vector<uint8_t>(600, 0), "not an SGI image"},
      {"huge", header(false, 60000, 2, 3), "unreadable size"},
      {"offset", offsetOut, "damaged run"},
      {"overlong run", runTooLong, "damaged run"},
      {"cut literal", literalCut, "damaged run"},
      {"plain cut", plainCut, "cut short"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SgiImage im;
    std::string error;
    EXPECT_FALSE(decodeSgi(c.data.data(), c.data.size(), im, error));
    EXPECT_NE(error.find(c.why), std::string::npos) << error;
  }
}

}  // namespace
}  // namespace qz
