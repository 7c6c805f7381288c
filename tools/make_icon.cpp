// Draws the game's desktop icon (a car from behind on a road under the sky) as PNG files, one per
// size: make_icon OUT_DIR SIZE... writes OUT_DIR/SIZE.png. Shapes are sampled 4x4 per pixel so
// the small sizes stay smooth.
#include <stb_image_write.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

struct Rgba {
  float r, g, b, a;
};

Rgba hex(unsigned v, float a = 1.f) {
  return {float((v >> 16) & 255) / 255.f, float((v >> 8) & 255) / 255.f, float(v & 255) / 255.f, a};
}

Rgba over(Rgba top, Rgba below) {
  const float a = top.a + below.a * (1.f - top.a);
  if (a <= 0.f) return {0, 0, 0, 0};
  auto mix = [&](float t, float b) { return (t * top.a + b * below.a * (1.f - top.a)) / a; };
  return {mix(top.r, below.r), mix(top.g, below.g), mix(top.b, below.b), a};
}

bool inRoundedSquare(float x, float y, float inset, float radius) {
  const float lo = inset + radius, hi = 1.f - inset - radius;
  const float dx = std::max({lo - x, 0.f, x - hi}), dy = std::max({lo - y, 0.f, y - hi});
  return x >= inset && x <= 1.f - inset && y >= inset && y <= 1.f - inset && dx * dx + dy * dy <= radius * radius;
}

bool inBox(float x, float y, float x0, float y0, float x1, float y1) { return x >= x0 && x <= x1 && y >= y0 && y <= y1; }

// A trapezoid with horizontal top and bottom edges, centred on x = 0.5.
bool inTrapezoid(float x, float y, float yTop, float halfTop, float yBottom, float halfBottom) {
  if (y < yTop || y > yBottom) return false;
  const float t = (y - yTop) / (yBottom - yTop);
  return std::fabs(x - 0.5f) <= halfTop + (halfBottom - halfTop) * t;
}

constexpr float kHorizon = 0.56f;

Rgba sample(float x, float y) {
  if (!inRoundedSquare(x, y, 0.03f, 0.17f)) return {0, 0, 0, 0};
  Rgba c = y < kHorizon ? over(hex(0x90cdf4, y / kHorizon), hex(0x2b6cb0)) : hex(0x38a169);
  if (std::hypot(x - 0.74f, y - 0.27f) < 0.09f) c = hex(0xf6e05e);
  if (inTrapezoid(x, y, kHorizon, 0.03f, 0.97f, 0.40f)) c = hex(0x4a5568);
  // Centre dashes, longer as they come nearer.
  for (float d0 : {0.60f, 0.68f, 0.80f})
    if (inTrapezoid(x, y, d0, 0.006f, d0 + (d0 - kHorizon) * 0.6f, 0.012f)) c = hex(0xf7fafc);
  // The car from behind: tyres, body, cabin with its rear window, tail lights.
  if (inBox(x, y, 0.29f, 0.80f, 0.38f, 0.92f) || inBox(x, y, 0.62f, 0.80f, 0.71f, 0.92f)) c = hex(0x1a202c);
  if (inBox(x, y, 0.26f, 0.68f, 0.74f, 0.86f)) c = hex(0xe53e3e);
  if (inTrapezoid(x, y, 0.56f, 0.15f, 0.69f, 0.21f)) c = hex(0xc53030);
  if (inTrapezoid(x, y, 0.585f, 0.12f, 0.67f, 0.17f)) c = hex(0x2d3748);
  if (inBox(x, y, 0.28f, 0.72f, 0.36f, 0.76f) || inBox(x, y, 0.64f, 0.72f, 0.72f, 0.76f)) c = hex(0xfbd38d);
  return c;
}

bool writeIcon(const std::string& file, int size) {
  constexpr int kSub = 4;
  std::vector<unsigned char> pixels(size_t(size) * size * 4);
  for (int py = 0; py < size; ++py)
    for (int px = 0; px < size; ++px) {
      float r = 0, g = 0, b = 0, a = 0;
      for (int sy = 0; sy < kSub; ++sy)
        for (int sx = 0; sx < kSub; ++sx) {
          const Rgba s = sample((px + (sx + 0.5f) / kSub) / size, (py + (sy + 0.5f) / kSub) / size);
          r += s.r * s.a, g += s.g * s.a, b += s.b * s.a, a += s.a;
        }
      unsigned char* p = &pixels[(size_t(py) * size + px) * 4];
      // Colours are averaged weighted by coverage, so edges do not darken.
      p[0] = a > 0 ? (unsigned char)std::lround(255.f * r / a) : 0;
      p[1] = a > 0 ? (unsigned char)std::lround(255.f * g / a) : 0;
      p[2] = a > 0 ? (unsigned char)std::lround(255.f * b / a) : 0;
      p[3] = (unsigned char)std::lround(255.f * a / (kSub * kSub));
    }
  return stbi_write_png(file.c_str(), size, size, 4, pixels.data(), size * 4) != 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: make_icon OUT_DIR SIZE...\n");
    return 2;
  }
  for (int i = 2; i < argc; ++i) {
    const int size = std::atoi(argv[i]);
    const std::string file = std::string(argv[1]) + "/" + std::to_string(size) + ".png";
    if (size < 8 || size > 1024 || !writeIcon(file, size)) {
      std::fprintf(stderr, "make_icon: cannot write %s\n", file.c_str());
      return 1;
    }
  }
  return 0;
}
