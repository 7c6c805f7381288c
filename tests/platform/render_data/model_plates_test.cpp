// The game's number plates painted over the packaged liveries: only inside the plate, the text
// along the plate's length (down the picture when turned), and the shipped table in bounds.
#include "platform/render_data/model_plates.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "platform/scene_io/asset_library.h"
#include "support/test_world.h"

namespace qz {
namespace {

// A box with inclusive corners, hence the + 1 in the sizes. It starts inside out, with minimums
// above any pixel of the 128-wide picture, so the first pixel sets all four sides. An x1 still at
// -1 means that nothing was found.
struct Extent {
  int x0 = 1 << 20, y0 = 1 << 20, x1 = -1, y1 = -1;
  int width() const { return x1 - x0 + 1; }
  int height() const { return y1 - y0 + 1; }
};

TEST(ModelPlates, PaintOnlyThePlateWithTheTextAlongIt) {
  constexpr int kSize = 128;
  for (bool turned : {false, true}) {
    SCOPED_TRACE(turned ? "turned" : "level");
    ModelPlate plate{"cars/x/x.acc", turned ? Rect{0.25f, 0.1f, 0.2f, 0.8f} : Rect{0.1f, 0.25f, 0.8f, 0.2f}, turned,
                     "QZ 123"};
    // The filler value 7 marks untouched pixels, which is how the loop tells painted ones apart.
    std::vector<uint8_t> rgba(kSize * kSize * 4, 7);
    paintPlate(plate, kSize, kSize, rgba);
    Extent painted, ink;
    for (int row = 0; row < kSize; ++row)
      for (int x = 0; x < kSize; ++x) {
        const uint8_t* p = &rgba[(size_t(row) * kSize + size_t(x)) * 4];
        const int y = kSize - 1 - row;  // stored bottom row first
        if (p[0] == 7 && p[3] == 7) continue;
        painted = {std::min(painted.x0, x), std::min(painted.y0, y), std::max(painted.x1, x), std::max(painted.y1, y)};
        // Blue must exceed red by more than 40 and stay under 200, which leaves out grey pixels
        // and very bright ones.
        if (p[2] > p[0] + 40 && p[2] < 200)  // the blue ink of the letters
          ink = {std::min(ink.x0, x), std::min(ink.y0, y), std::max(ink.x1, x), std::max(ink.y1, y)};
      }
    EXPECT_EQ(painted.x0, int(plate.area.xMin() * kSize));
    EXPECT_EQ(painted.y0, int(plate.area.yMin() * kSize));
    // The far edge is exclusive. On the level plate xMin is 0.1, giving 12.8 and so column 12,
    // while xMax is 0.9, giving 115.2, so the last painted column is 114.
    EXPECT_EQ(painted.x1, int(plate.area.xMax() * kSize) - 1);
    EXPECT_EQ(painted.y1, int(plate.area.yMax() * kSize) - 1);
    ASSERT_GE(ink.x1, 0) << "no text on the plate";
    if (turned) EXPECT_GT(ink.height(), 3 * ink.width());
    else EXPECT_GT(ink.width(), 3 * ink.height());
  }
}

class ShippedPlates : public test::TestWorld {};

TEST_F(ShippedPlates, EachLiesInsideItsLiveryAndNamesAModel) {
  loadProject();
  const ModelPlateTable* table = Resources::load<ModelPlateTable>(ModelPlateTable::kResourceName);
  ASSERT_NE(table, nullptr);
  // Without a minimum count, an empty table would pass the loop below unchecked.
  EXPECT_GE(table->plates.size(), 3u);
  for (const ModelPlate& p : table->plates) {
    SCOPED_TRACE(p.path);
    // Searching backwards from position 0 can match only at the very start, so this is a prefix
    // test.
    EXPECT_EQ(p.path.rfind("cars/", 0), 0u);
    // The area is given in fractions of the picture, so 0 to 1 covers the whole livery.
    EXPECT_GE(p.area.xMin(), 0.f);
    EXPECT_GE(p.area.yMin(), 0.f);
    EXPECT_LE(p.area.xMax(), 1.f);
    EXPECT_LE(p.area.yMax(), 1.f);
    EXPECT_FALSE(p.text.empty());
  }
}

}  // namespace
}  // namespace qz
