/*
 * Rebuilds the paint under lettering from the pixels around it. paintCover turns the cover's box
 * into pixels, takes the commonest rim colour as the paper, marks the letter pixels, widens those
 * marks by one pixel and then fills them in passes. It handles one cover per call and changes the
 * caller's buffer in place. The table lookup is separate and only finds the covers that belong to
 * a model path.
 */
#include "platform/render_data/livery_covers.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <unordered_map>

namespace qz {

namespace {

constexpr float kInkReach = 120.f;  // RGB distance (0..255) that still counts as the ink itself
constexpr float kEdgeReach = 40.f;  // how far off the ink-to-paper line a soft edge may lie
constexpr float kEdgeMin = 0.12f;   // the least share of ink that makes a soft edge

using Rgb = std::array<float, 3>;

}  // namespace

// The first matching path wins. The pointer aims into models, so it holds only while that vector
// is unchanged.
const LiveryCovers* LiveryCoverTable::find(std::string_view path) const {
  for (const LiveryCovers& m : models)
    if (m.path == path) return &m;
  return nullptr;
}

void paintCover(const LiveryCover& cover, int width, int height, std::vector<uint8_t>& rgba) {
  if (width <= 0 || height <= 0 || rgba.size() < size_t(width) * size_t(height) * 4) return;
  const int x0 = std::clamp(int(cover.area.xMin() * float(width)), 0, width);
  const int x1 = std::clamp(int(cover.area.xMax() * float(width)), 0, width);
  const int y0 = std::clamp(int(cover.area.yMin() * float(height)), 0, height);
  const int y1 = std::clamp(int(cover.area.yMax() * float(height)), 0, height);
  const int w = x1 - x0, h = y1 - y0;
  // A box under 3 pixels either way has no inside within its rim.
  if (w < 3 || h < 3) return;
  // (x, y) inside the cover from its top left; the rows are stored bottom first.
  auto at = [&](int x, int y) { return &rgba[(size_t(height - 1 - (y0 + y)) * size_t(width) + size_t(x0 + x)) * 4]; };

  std::unordered_map<uint32_t, int> rimCount;
  auto countRim = [&](int x, int y) {
    const uint8_t* p = at(x, y);
    ++rimCount[uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2]];
  };
  // The rows take the corners and the columns leave them out, so each rim pixel counts once: 8 in
  // a 3 x 3 box.
  for (int x = 0; x < w; ++x) countRim(x, 0), countRim(x, h - 1);
  for (int y = 1; y + 1 < h; ++y) countRim(0, y), countRim(w - 1, y);
  uint32_t paperKey = 0;
  int most = 0;
  // On a tie the smaller packed colour wins; otherwise the map's unspecified order would decide
  // the paper.
  for (auto [key, n] : rimCount)
    if (n > most || (n == most && key < paperKey)) most = n, paperKey = key;
  const Rgb paper{float(paperKey >> 16), float(paperKey >> 8 & 255), float(paperKey & 255)};
  const Rgb ink{cover.ink.r * 255.f, cover.ink.g * 255.f, cover.ink.b * 255.f};
  const Rgb toInk{ink[0] - paper[0], ink[1] - paper[1], ink[2] - paper[2]};
  // At least 1, so the division below still works when paper and ink are the same colour.
  const float toInkSq = std::max(1.f, toInk[0] * toInk[0] + toInk[1] * toInk[1] + toInk[2] * toInk[2]);

  auto isLetter = [&](const uint8_t* p) {
    float inkSq = 0, share = 0;
    for (int c = 0; c < 3; ++c) {
      inkSq += (float(p[c]) - ink[c]) * (float(p[c]) - ink[c]);
      share += (float(p[c]) - paper[c]) * toInk[c];
    }
    if (inkSq < kInkReach * kInkReach) return true;
    // The share is 0 at the paper and 1 at the ink. With white paper and black ink, grey 200 gives
    // 55/255 = 0.22 and counts as an edge, while grey 230 gives 0.10 and stays paper.
    share /= toInkSq;
    if (share < kEdgeMin) return false;
    float offSq = 0;
    for (int c = 0; c < 3; ++c) {
      const float d = float(p[c]) - paper[c] - share * toInk[c];
      offSq += d * d;
    }
    return offSq < kEdgeReach * kEdgeReach;
  };

  std::vector<uint8_t> letter(size_t(w) * size_t(h));
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) letter[size_t(y) * size_t(w) + size_t(x)] = isLetter(at(x, y));
  // Known: pixels with no letter pixel around them; the rest are filled.
  std::vector<uint8_t> known(letter.size(), 1);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      if (!letter[size_t(y) * size_t(w) + size_t(x)]) continue;
      for (int yy = std::max(0, y - 1); yy <= std::min(h - 1, y + 1); ++yy)
        for (int xx = std::max(0, x - 1); xx <= std::min(w - 1, x + 1); ++xx) known[size_t(yy) * size_t(w) + size_t(xx)] = 0;
    }

  struct Fill {
    int x, y;
    uint8_t rgb[3];
  };
  std::vector<Fill> pass;
  for (;;) {
    pass.clear();
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        if (known[size_t(y) * size_t(w) + size_t(x)]) continue;
        int sum[3] = {0, 0, 0}, n = 0;
        const int yLo = cover.rows ? y : std::max(0, y - 1), yHi = cover.rows ? y : std::min(h - 1, y + 1);
        for (int yy = yLo; yy <= yHi; ++yy)
          for (int xx = std::max(0, x - 1); xx <= std::min(w - 1, x + 1); ++xx) {
            if (!known[size_t(yy) * size_t(w) + size_t(xx)]) continue;
            const uint8_t* q = at(xx, yy);
            sum[0] += q[0], sum[1] += q[1], sum[2] += q[2], ++n;
          }
        if (n == 0) continue;
        pass.push_back({x, y, {uint8_t((sum[0] + n / 2) / n), uint8_t((sum[1] + n / 2) / n), uint8_t((sum[2] + n / 2) / n)}});
      }
    // Either all is filled or the rest has no known neighbour within reach; such pixels keep their
    // colour.
    if (pass.empty()) break;
    // Written only after the whole scan, so a pass reads just the colours known before it and the
    // scan order does not show.
    for (const Fill& f : pass) {
      uint8_t* p = at(f.x, f.y);
      p[0] = f.rgb[0], p[1] = f.rgb[1], p[2] = f.rgb[2];
      known[size_t(f.y) * size_t(w) + size_t(f.x)] = 1;
    }
  }
}

}  // namespace qz
