#pragma once
// How much room text takes: the widths of the TrueType face the window draws with (read with
// stb_truetype, so headless runs measure exactly what the window shows), and the lines a label
// breaks into. The window lays its labels out with these same lines.
#include <string>
#include <string_view>
#include <vector>

namespace qz::text_metrics {

// Lines sit this many pixel sizes apart.
constexpr float kLineSpacing = 1.15f;

struct Line {
  size_t begin = 0;  // bytes of the text
  size_t end = 0;
  float width = 0.f;
};

struct Block {
  std::vector<Line> lines;
  float width = 0.f;   // the widest line
  float height = 0.f;  // lines times the line spacing
};

// The advance width of UTF-8 `text` at `pixelSize`.
float width(std::string_view text, float pixelSize);
// The lines of `text`: its own line breaks, and words wrapped to `wrapWidth` when that is above
// zero. A word is never split, so a word wider than the box makes a line wider than the box.
Block layout(std::string_view text, float pixelSize, float wrapWidth);

// The face the widths come from; empty when no TrueType face was found and a stand-in
// (0.6 of the size per character) measures instead, with one warning.
const std::string& fontFile();

}  // namespace qz::text_metrics
