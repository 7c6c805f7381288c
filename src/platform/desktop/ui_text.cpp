#include "platform/desktop/ui_text.h"

#include <imgui.h>
#include <imgui_impl_opengl3.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <filesystem>
#include <vector>

#include "platform/desktop/ui_geometry.h"
#include "platform/services/log.h"

namespace qz::ui_text {
namespace {

// Baked sizes; others are scaled from the nearest larger one, so text stays sharp enough.
constexpr float kFontSizes[] = {14.f, 22.f, 34.f, 52.f, 80.f};
constexpr const char* kFontFiles[] = {
    "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf",
    "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
};
std::vector<ImFont*> g_fonts;  // ascending sizes
std::vector<float> g_sizes;
const ImFontAtlas* g_atlas = nullptr;  // the atlas they live in (a new ImGui context has a new one)

ImU32 colorOf(const Color& c) {
  auto byte = [](float v) { return static_cast<int>(std::lround(std::clamp(v, 0.f, 1.f) * 255.f)); };
  return IM_COL32(byte(c.r), byte(c.g), byte(c.b), byte(c.a));
}

}  // namespace

void loadFonts() {
  ImGuiIO& io = ImGui::GetIO();
  if (g_atlas == io.Fonts && !g_fonts.empty()) return;
  g_atlas = io.Fonts;
  g_fonts.clear();
  g_sizes.clear();
  const bool rebuild = io.Fonts->TexID != ImTextureID{};
  // Keep ImGui's own font as the default for any debug windows.
  if (io.Fonts->Fonts.empty()) io.Fonts->AddFontDefault();
  const char* file = nullptr;
  for (const char* f : kFontFiles)
    if (std::filesystem::exists(f)) {
      file = f;
      break;
    }
  if (!file) Log::warning("no TrueType font found (fonts-dejavu-core); UI text uses the built-in font");
  for (float size : kFontSizes) {
    ImFontConfig config;
    config.SizePixels = size;
    ImFont* font = file ? io.Fonts->AddFontFromFileTTF(file, size, &config) : io.Fonts->AddFontDefault(&config);
    if (!font) continue;
    g_fonts.push_back(font);
    g_sizes.push_back(size);
  }
  if (g_fonts.empty()) {
    g_fonts.push_back(io.Fonts->Fonts[0]);
    g_sizes.push_back(13.f);
  }
  if (rebuild) {
    io.Fonts->Build();
    ImGui_ImplOpenGL3_DestroyFontsTexture();
    ImGui_ImplOpenGL3_CreateFontsTexture();
  }
}

ImFont* fontFor(float pixelSize) {
  for (size_t i = 0; i < g_fonts.size(); ++i)
    if (g_sizes[i] >= pixelSize) return g_fonts[i];
  return g_fonts.back();
}

void draw(ImDrawList& list, const Rect& box, const std::string& text, float pixelSize, const Color& color,
          TextAnchor anchor, bool wrap) {
  if (text.empty() || pixelSize < 1.f || g_fonts.empty()) return;
  ImFont* font = fontFor(pixelSize);
  const float scale = pixelSize / font->FontSize;
  const float wrapWidth = wrap ? std::max(box.width, pixelSize) : 0.f;

  // Lines as the label shows them: its own breaks, then words wrapped to the box.
  struct Line {
    const char* begin;
    const char* end;
    float width;
  };
  std::vector<Line> lines;
  const char* s = text.data();
  const char* end = s + text.size();
  for (;;) {
    const char* nl = std::find(s, end, '\n');
    const char* p = s;
    do {
      const char* cut = wrap ? font->CalcWordWrapPositionA(scale, p, nl, wrapWidth) : nl;
      if (cut == p && p < nl) cut = p + 1;  // a word wider than the box still advances
      const char* lineEnd = cut;
      while (lineEnd > p && lineEnd[-1] == ' ') --lineEnd;
      const float w = font->CalcTextSizeA(pixelSize, FLT_MAX, 0.f, p, lineEnd).x;
      lines.push_back({p, lineEnd, w});
      p = cut;
      while (p < nl && *p == ' ') ++p;
    } while (p < nl);
    if (nl == end) break;
    s = nl + 1;
  }

  const float lineHeight = pixelSize * 1.15f;
  const float blockHeight = lineHeight * float(lines.size());
  const Vector2 top = ui_geometry::alignIn(box, {box.width, blockHeight}, anchor);
  const ImU32 col = colorOf(color);
  float y = top.y + (lineHeight - pixelSize) * 0.5f;
  for (const Line& line : lines) {
    const Vector2 at = ui_geometry::alignIn({box.x, y, box.width, pixelSize}, {line.width, pixelSize}, anchor);
    list.AddText(font, pixelSize, {std::round(at.x), std::round(at.y)}, col, line.begin, line.end);
    y += lineHeight;
  }
}

}  // namespace qz::ui_text
