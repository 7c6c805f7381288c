#include "platform/render_data/model_plates.h"

#include <algorithm>
#include <cstdint>

namespace qz {

namespace {

// 5 x 7 letters of the plates, one row a number, the leftmost column its top bit.
struct Glyph {
  char c;
  uint8_t rows[7];
};
constexpr Glyph kGlyphs[] = {
    {'0', {14, 17, 19, 21, 25, 17, 14}}, {'1', {4, 12, 4, 4, 4, 4, 14}},    {'2', {14, 17, 1, 2, 4, 8, 31}},
    {'3', {31, 2, 4, 2, 1, 17, 14}},     {'4', {2, 6, 10, 18, 31, 2, 2}},   {'5', {31, 16, 30, 1, 1, 17, 14}},
    {'6', {6, 8, 16, 30, 17, 17, 14}},   {'7', {31, 1, 2, 4, 8, 8, 8}},     {'8', {14, 17, 17, 14, 17, 17, 14}},
    {'9', {14, 17, 17, 15, 1, 2, 12}},   {'Q', {14, 17, 17, 17, 21, 18, 13}}, {'Z', {31, 1, 2, 4, 8, 16, 31}},
    {'-', {0, 0, 0, 31, 0, 0, 0}},       {' ', {0, 0, 0, 0, 0, 0, 0}},
};

const Glyph* glyphOf(char c) {
  for (const Glyph& g : kGlyphs)
    if (g.c == c) return &g;
  return nullptr;
}

}  // namespace

const ModelPlate* ModelPlateTable::find(std::string_view path) const {
  for (const ModelPlate& p : plates)
    if (p.path == path) return &p;
  return nullptr;
}

void paintPlate(const ModelPlate& plate, int width, int height, std::vector<uint8_t>& rgba) {
  if (width <= 0 || height <= 0 || rgba.size() < size_t(width) * size_t(height) * 4) return;
  const int x0 = std::clamp(int(plate.area.xMin() * float(width)), 0, width);
  const int x1 = std::clamp(int(plate.area.xMax() * float(width)), 0, width);
  const int y0 = std::clamp(int(plate.area.yMin() * float(height)), 0, height);
  const int y1 = std::clamp(int(plate.area.yMax() * float(height)), 0, height);
  if (x1 - x0 < 8 || y1 - y0 < 8) return;
  // (x, y) from the picture's top left; the rows are stored bottom first.
  auto put = [&](int x, int y, uint8_t r, uint8_t g, uint8_t b) {
    uint8_t* p = &rgba[(size_t(height - 1 - y) * size_t(width) + size_t(x)) * 4];
    p[0] = r, p[1] = g, p[2] = b, p[3] = 255;
  };
  const int rim = std::max(1, std::min(x1 - x0, y1 - y0) / 14);
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x) {
      const bool edge = x < x0 + rim || x >= x1 - rim || y < y0 + rim || y >= y1 - rim;
      put(x, y, edge ? 30 : 238, edge ? 34 : 238, edge ? 44 : 228);
    }
  // The text along the plate's length: each letter 6 cells wide (with its gap) and 7 high.
  std::vector<const Glyph*> text;
  for (char c : plate.text)
    if (const Glyph* g = glyphOf(c)) text.push_back(g);
  if (text.empty()) return;
  const int along = (plate.turned ? y1 - y0 : x1 - x0) - 4 * rim, across = (plate.turned ? x1 - x0 : y1 - y0) - 4 * rim;
  const int cell = std::min(along / (int(text.size()) * 6), across / 7);
  if (cell < 1) return;
  const int startAlong = (along - (int(text.size()) * 6 - 1) * cell) / 2 + 2 * rim;
  const int startAcross = (across - 7 * cell) / 2 + 2 * rim;
  for (size_t i = 0; i < text.size(); ++i)
    for (int row = 0; row < 7; ++row)
      for (int col = 0; col < 5; ++col) {
        if (!(text[i]->rows[row] & (16 >> col))) continue;
        for (int a = 0; a < cell; ++a)
          for (int b = 0; b < cell; ++b) {
            const int u = startAlong + (int(i) * 6 + col) * cell + a;  // along the text
            const int v = startAcross + row * cell + b;                 // down a letter
            // Turned a quarter right: the text runs down, the letters' tops face right.
            const int x = plate.turned ? x1 - 1 - v : x0 + u, y = plate.turned ? y0 + u : y0 + v;
            if (x >= x0 && x < x1 && y >= y0 && y < y1) put(x, y, 20, 32, 96);
          }
      }
}

}  // namespace qz
