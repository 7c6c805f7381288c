// Lettering painted out of the packaged liveries: inside its box the letters (and their soft
// edges) take the paint around them, stripes without the ink stay, nothing outside changes.
#include "platform/render_data/livery_covers.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <vector>

#include "platform/scene_io/asset_library.h"
#include "support/test_world.h"

namespace qz {
namespace {

constexpr int kSize = 64;
constexpr uint8_t kPaper[3] = {140, 140, 230}, kStripe[3] = {255, 255, 0}, kInk[3] = {230, 0, 0};

// A livery of paper with a sideways stripe (rows 28..31) and "letters": short upright strokes
// of ink with soft edges (half ink, half what lies under them) in rows 20..39.
struct Livery {
  std::vector<uint8_t> rgba = std::vector<uint8_t>(kSize * kSize * 4);
  uint8_t* at(int x, int y) { return &rgba[(size_t(kSize - 1 - y) * kSize + size_t(x)) * 4]; }
  static bool striped(int y) { return y >= 28 && y < 32; }
  Livery() {
    for (int y = 0; y < kSize; ++y)
      for (int x = 0; x < kSize; ++x) {
        const uint8_t* under = striped(y) ? kStripe : kPaper;
        uint8_t* p = at(x, y);
        p[0] = under[0], p[1] = under[1], p[2] = under[2], p[3] = 200;
        if (y < 20 || y >= 40 || x < 16 || x >= 48) continue;
        const int inStroke = x % 6;  // strokes 2 wide at x % 6 == 1, 2 with soft edges at 0 and 3
        if (inStroke == 1 || inStroke == 2)
          p[0] = kInk[0], p[1] = kInk[1], p[2] = kInk[2];
        else if (inStroke == 0 || inStroke == 3)
          for (int c = 0; c < 3; ++c) p[c] = uint8_t((int(kInk[c]) + under[c]) / 2);
      }
  }
};

int distance(const uint8_t* p, const uint8_t* q) {
  return std::abs(p[0] - q[0]) + std::abs(p[1] - q[1]) + std::abs(p[2] - q[2]);
}

TEST(LiveryCovers, LettersTakeThePaintAroundThem) {
  for (bool rows : {false, true}) {
    SCOPED_TRACE(rows ? "along the rows" : "from all sides");
    Livery livery;
    Livery before;
    const LiveryCover cover{Rect{12.f / kSize, 16.f / kSize, 40.f / kSize, 28.f / kSize}, Color{230 / 255.f, 0, 0, 1}, rows};
    paintCover(cover, kSize, kSize, livery.rgba);
    for (int y = 0; y < kSize; ++y)
      for (int x = 0; x < kSize; ++x) {
        const uint8_t* p = livery.at(x, y);
        SCOPED_TRACE(testing::Message() << "x " << x << " y " << y);
        ASSERT_EQ(p[3], 200) << "alpha kept";
        const bool inside = x >= 12 && x < 52 && y >= 16 && y < 44;
        if (!inside) {
          ASSERT_EQ(distance(p, before.at(x, y)), 0) << "outside the cover";
          continue;
        }
        // The rows fill carries the stripe across the letters exactly; the all-round fill gives
        // back the plain paint away from the stripe.
        if (rows) {
          ASSERT_EQ(distance(p, Livery::striped(y) ? kStripe : kPaper), 0);
        } else if (y < 24 || y >= 36) {
          ASSERT_LE(distance(p, kPaper), 6);
        }
        ASSERT_GT(distance(p, kInk), 200) << "no ink left";
      }
  }
}

TEST(LiveryCovers, DegenerateBoxesAndPicturesChangeNothing) {
  const LiveryCover tiny{Rect{0.5f, 0.5f, 0.01f, 0.01f}, Color{1, 0, 0, 1}, false};
  const LiveryCover outside{Rect{1.5f, 1.5f, 0.5f, 0.5f}, Color{1, 0, 0, 1}, false};
  Livery livery;
  const std::vector<uint8_t> before = livery.rgba;
  paintCover(tiny, kSize, kSize, livery.rgba);
  paintCover(outside, kSize, kSize, livery.rgba);
  EXPECT_EQ(livery.rgba, before);
  std::vector<uint8_t> small(16);
  paintCover(LiveryCover{Rect{0, 0, 1, 1}, Color{1, 0, 0, 1}, false}, kSize, kSize, small);  // picture too small
  EXPECT_EQ(small, std::vector<uint8_t>(16));
}

class ShippedCovers : public test::TestWorld {};

TEST_F(ShippedCovers, EachLiesInsideItsLiveryAndNamesAModel) {
  loadProject();
  const LiveryCoverTable* table = Resources::load<LiveryCoverTable>(LiveryCoverTable::kResourceName);
  ASSERT_NE(table, nullptr);
  EXPECT_GE(table->models.size(), 9u);
  for (const LiveryCovers& m : table->models) {
    SCOPED_TRACE(m.path);
    EXPECT_EQ(m.path.rfind("cars/", 0), 0u);
    EXPECT_FALSE(m.covers.empty());
    for (const LiveryCover& c : m.covers) {
      EXPECT_GE(c.area.xMin(), 0.f);
      EXPECT_GE(c.area.yMin(), 0.f);
      EXPECT_LE(c.area.xMax(), 1.f);
      EXPECT_LE(c.area.yMax(), 1.f);
      EXPECT_GT(c.area.width * c.area.height, 0.f);
    }
  }
}

}  // namespace
}  // namespace qz
