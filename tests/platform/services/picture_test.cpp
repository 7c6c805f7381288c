/*
 * Runs decodePicture() on a real PNG, on damaged copies and under tight limits, checking the RGBA
 * result or the reason given for the refusal. A last test forges the size in the header to show
 * that the refusal needs no pixel data.
 */
#include "platform/services/picture.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace qz {
namespace {

std::string promoPicture() {
  std::ifstream in(QZ_ASSET_DIR "/promo/promo0.png", std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

TEST(DecodePicture, DecodesWithinTheLimitsAndRefusesEverythingElseBeforeDecoding) {
  const std::string png = promoPicture();
  ASSERT_FALSE(png.empty());
  std::string error;
  auto picture = decodePicture(png, error);
  ASSERT_TRUE(picture) << error;
  EXPECT_EQ(picture->width, 160);
  EXPECT_EQ(picture->height, 160);
  EXPECT_EQ(picture->rgba.size(), 160u * 160u * 4u);
  // Index 3 is the alpha byte of the first pixel.
  EXPECT_EQ(picture->rgba[3], 255) << "opaque RGBA even from an RGB file";

  struct Case {
    const char* name;
    std::string bytes;
    PictureLimits limits;
    const char* error;
  };
  PictureLimits fewBytes;
  // Each limit is set just below what the 160 x 160 picture needs: one byte short, a side of 159,
  // and 25440 pixels against 25600. Only one limit is changed at a time, so the error text shows
  // which check refused it.
  fewBytes.maxBytes = png.size() - 1;
  PictureLimits narrow;
  narrow.maxSide = 159;
  PictureLimits fewPixels;
  fewPixels.maxPixels = 160 * 159;
  std::string truncated = png.substr(0, png.size() / 2);
  const Case cases[] = {
      {"empty", "", {}, "no bytes"},
      {"over the byte limit", png, fewBytes, "byte limit"},
      {"wider than allowed", png, narrow, "pixels is over"},
      {"more pixels than allowed", png, fewPixels, "pixels is over"},
      {"not a picture", "<html>404</html>", {}, "not a picture"},
      {"cut short", truncated, {}, "does not decode"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_FALSE(decodePicture(c.bytes, error, c.limits));
    EXPECT_NE(error.find(c.error), std::string::npos) << error;
  }
}

TEST(DecodePicture, AHugeDeclaredSizeIsRefusedFromTheHeaderAlone) {
  // A PNG header claiming 3000 x 3000 pixels (36 MB once decoded), with no pixel data behind it.
  std::string png = promoPicture().substr(0, 33);
  // PNG stores its integers with the high byte first, so 3000 is written as 00 00 0b b8.
  auto put32 = [&](size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) png[at + size_t(i)] = char((v >> (24 - 8 * i)) & 0xff);
  };
  // The 8-byte signature and the chunk's 4-byte length and 4-byte type come first, which puts the
  // width at 16 and the height at 20. The 33 bytes kept are the signature and the whole header
  // chunk.
  put32(16, 3000);
  put32(20, 3000);
  std::string error;
  EXPECT_FALSE(decodePicture(png, error));
  EXPECT_NE(error.find("3000x3000"), std::string::npos) << error;
}

}  // namespace
}  // namespace qz
