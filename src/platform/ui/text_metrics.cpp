/*
 * Measures text from the advance widths of a TrueType face and breaks it into lines. The face is
 * loaded once, on first use, from the first candidate file that parses. layout() measures one word
 * at a time through width(), which decodes the UTF-8 and sums the advances. With no usable face
 * each character counts as a fixed share of the size, so "abc" at size 20 measures 3 * 0.6 * 20 =
 * 36.
 */
#include "platform/ui/text_metrics.h"

#include <stb_truetype.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <unordered_map>

#include "platform/services/log.h"

namespace qz::text_metrics {
namespace {

constexpr const char* kFontFiles[] = {
    "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf",
    "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
};
constexpr float kStandInAdvance = 0.6f;

struct Face {
  std::string file;
  std::vector<unsigned char> data;
  stbtt_fontinfo info{};
  float unitsPerPixelHeight = 0.f;  // scale for a pixel size of 1
  std::unordered_map<uint32_t, float> advances;  // per pixel of size

  float advance(uint32_t codepoint) {
    // An empty name means no face was loaded, so info must not be read.
    if (file.empty()) return kStandInAdvance;
    auto it = advances.find(codepoint);
    if (it != advances.end()) return it->second;
    int adv = 0, lsb = 0;
    stbtt_GetCodepointHMetrics(&info, int(codepoint), &adv, &lsb);
    return advances[codepoint] = float(adv) * unitsPerPixelHeight;
  }
};

Face& face() {
  static Face f = [] {
    Face out;
    for (const char* candidate : kFontFiles) {
      std::ifstream in(candidate, std::ios::binary);
      if (!in) continue;
      out.data.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
      // stb_truetype keeps a pointer to these bytes in info, so data must live as long as info and
      // must not be reallocated. Moving the Face out of the lambda keeps the vector's buffer where
      // it is.
      if (stbtt_InitFont(&out.info, out.data.data(), stbtt_GetFontOffsetForIndex(out.data.data(), 0))) {
        out.file = candidate;
        out.unitsPerPixelHeight = stbtt_ScaleForPixelHeight(&out.info, 1.f);
        break;
      }
    }
    if (out.file.empty())
      Log::warning("no TrueType font found (fonts-dejavu-core): text is measured as {} of its size per character",
                   kStandInAdvance);
    return out;
  }();
  return f;
}

// The next UTF-8 character at `i`, which moves past it; malformed bytes read as themselves.
uint32_t nextCodepoint(std::string_view s, size_t& i) {
  const unsigned char c = static_cast<unsigned char>(s[i++]);
  // The lead byte tells how many continuation bytes follow: 0xC3 0xA9 gives extra = 1 and cp = 3,
  // then (3 << 6) | 0x29 = 233.
  int extra = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : 0;
  uint32_t cp = extra == 3 ? (c & 0x07u) : extra == 2 ? (c & 0x0Fu) : extra == 1 ? (c & 0x1Fu) : c;
  // The end of the text or a byte that is no continuation byte ends the character early; that byte
  // is left for the next call.
  for (; extra > 0 && i < s.size() && (static_cast<unsigned char>(s[i]) & 0xC0) == 0x80; --extra)
    cp = (cp << 6) | (static_cast<unsigned char>(s[i++]) & 0x3Fu);
  return cp;
}

}  // namespace

const std::string& fontFile() { return face().file; }

float width(std::string_view text, float pixelSize) {
  Face& f = face();
  float w = 0.f;
  for (size_t i = 0; i < text.size();) w += f.advance(nextCodepoint(text, i));
  return w * pixelSize;
}

Block layout(std::string_view text, float pixelSize, float wrapWidth) {
  Block block;
  const float space = width(" ", pixelSize);
  size_t start = 0;
  for (;;) {
    const size_t nl = std::min(text.find('\n', start), text.size());
    // Words of this paragraph, packed greedily onto lines.
    Line line{start, start, 0.f};
    bool empty = true;
    size_t i = start;
    while (i < nl) {
      while (i < nl && text[i] == ' ') ++i;
      if (i >= nl) break;
      size_t j = i;
      while (j < nl && text[j] != ' ') ++j;
      const float w = width(text.substr(i, j - i), pixelSize);
      // The first word goes on the line whatever its width. With a space of 5 and a wrapWidth of
      // 100, words of 50, 40 and 30 give a line of 95 and, as 95 + 5 + 30 is over 100, a second
      // line of 30.
      if (empty) {
        line = {i, j, w};
        empty = false;
      } else if (wrapWidth > 0.f && line.width + space * float(i - line.end) + w > wrapWidth) {
        block.lines.push_back(line);
        line = {i, j, w};
      } else {
        // Each space between two words on a line counts; those at a line's start, end or wrap are
        // left out of its range and width.
        line.width += space * float(i - line.end) + w;
        line.end = j;
      }
      i = j;
    }
    // Pushed even without words, so an empty text, a blank paragraph or the end after a final line
    // break still takes one line's height.
    block.lines.push_back(line);
    if (nl >= text.size()) break;
    start = nl + 1;
  }
  for (const Line& l : block.lines) block.width = std::max(block.width, l.width);
  block.height = kLineSpacing * pixelSize * float(block.lines.size());
  return block;
}

}  // namespace qz::text_metrics
