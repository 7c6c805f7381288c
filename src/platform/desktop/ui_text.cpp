/*
 * Fills two lists of baked fonts, one for text and one for icons, then draws wrapped text and
 * icons from them. loadFonts must run in the current ImGui context first, because draw returns at
 * once while the text list is empty and drawIcon falls back to a lettered ring without icon bakes.
 * The ring's letter goes through draw too, so both paths share the same font choice and alignment.
 */
#include "platform/desktop/ui_text.h"

#include <imgui.h>
#include <imgui_impl_opengl3.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <vector>

#include "platform/services/log.h"
#include "platform/ui/icon.h"
#include "platform/ui/text_metrics.h"
#include "platform/ui/theme.h"
#include "platform/ui/ui_geometry.h"

namespace qz::ui_text {
namespace {

// Baked sizes; others are scaled from the nearest larger one, so text stays sharp enough.
constexpr float kFontSizes[] = {14.f, 22.f, 34.f, 52.f, 80.f, 140.f};
constexpr float kIconSizes[] = {24.f, 48.f, 96.f};

struct Bakes {
  std::vector<ImFont*> fonts;
  std::vector<float> sizes;  // ascending

  // Ascending sizes make the first match the smallest bake that need not be enlarged: 30 px text
  // uses the 34 px bake, while 200 px stretches the 140 px one.
  ImFont* pick(float pixelSize) const {
    for (size_t i = 0; i < fonts.size(); ++i)
      if (sizes[i] >= pixelSize) return fonts[i];
    return fonts.empty() ? nullptr : fonts.back();
  }
};

Bakes g_text;
Bakes g_icons;
std::vector<ImWchar> g_iconRanges;  // must outlive the atlas build
const ImFontAtlas* g_atlas = nullptr;  // the atlas they live in (a new ImGui context has a new one)

ImU32 colorOf(const Color& c) {
  auto byte = [](float v) { return static_cast<int>(std::lround(std::clamp(v, 0.f, 1.f) * 255.f)); };
  return IM_COL32(byte(c.r), byte(c.g), byte(c.b), byte(c.a));
}

// The codepoints of every icon the theme names, as ImGui glyph ranges.
std::vector<ImWchar> iconRanges() {
  // The set drops glyphs that several icons share and yields them in ascending order.
  std::set<uint32_t> points;
  for (const auto& [name, glyph] : Theme::current().icons)
    if (auto cp = icon_font::codepoint(glyph); cp && *cp <= 0xFFFF) points.insert(*cp);
  std::vector<ImWchar> ranges;
  // Each codepoint becomes a range of one, with the same first and last value.
  for (uint32_t cp : points) {
    ranges.push_back(ImWchar(cp));
    ranges.push_back(ImWchar(cp));
  }
  // ImGui reads ranges up to a zero, so a list without icons still has size 1, which loadFonts
  // tests for.
  ranges.push_back(0);
  return ranges;
}

std::string utf8(uint32_t cp) {
  std::string s;
  if (cp < 0x80) {
    s += char(cp);
  } else if (cp < 0x800) {
    s += char(0xC0 | (cp >> 6));
    s += char(0x80 | (cp & 0x3F));
  } else {
    // Three bytes carry 4, 6 and 6 bits: 0xE5CD becomes EE 97 8D.
    s += char(0xE0 | (cp >> 12));
    s += char(0x80 | ((cp >> 6) & 0x3F));
    s += char(0x80 | (cp & 0x3F));
  }
  return s;
}

}  // namespace

void loadFonts() {
  ImGuiIO& io = ImGui::GetIO();
  if (g_atlas == io.Fonts && !g_text.fonts.empty()) return;
  g_atlas = io.Fonts;
  g_text = {};
  g_icons = {};
  // A texture id means the atlas was already uploaded, so fonts added now need the explicit
  // rebuild below.
  const bool rebuild = io.Fonts->TexID != ImTextureID{};
  // Keep ImGui's own font as the default for any debug windows.
  if (io.Fonts->Fonts.empty()) io.Fonts->AddFontDefault();
  const std::string& file = text_metrics::fontFile();
  for (float size : kFontSizes) {
    ImFontConfig config;
    config.SizePixels = size;
    ImFont* font = !file.empty() ? io.Fonts->AddFontFromFileTTF(file.c_str(), size, &config)
                                 : io.Fonts->AddFontDefault(&config);
    // A size that fails is left out of both lists, which must stay index for index in step.
    if (!font) continue;
    g_text.fonts.push_back(font);
    g_text.sizes.push_back(size);
  }
  if (g_text.fonts.empty()) {
    g_text.fonts.push_back(io.Fonts->Fonts[0]);
    g_text.sizes.push_back(13.f);
  }
  g_iconRanges = iconRanges();
  if (!icon_font::file().empty() && g_iconRanges.size() > 1)
    for (float size : kIconSizes) {
      ImFontConfig config;
      config.SizePixels = size;
      if (ImFont* font = io.Fonts->AddFontFromFileTTF(icon_font::file().c_str(), size, &config, g_iconRanges.data())) {
        g_icons.fonts.push_back(font);
        g_icons.sizes.push_back(size);
      }
    }
  if (rebuild) {
    io.Fonts->Build();
    ImGui_ImplOpenGL3_DestroyFontsTexture();
    ImGui_ImplOpenGL3_CreateFontsTexture();
  }
}

ImFont* fontFor(float pixelSize) { return g_text.pick(pixelSize); }

void draw(ImDrawList& list, const Rect& box, const std::string& text, float pixelSize, const Color& color,
          TextAnchor anchor, bool wrap) {
  if (text.empty() || pixelSize < 1.f || g_text.fonts.empty()) return;
  ImFont* font = fontFor(pixelSize);
  // The lines the layout check measures, so both agree on what fits.
  const text_metrics::Block block = text_metrics::layout(text, pixelSize, wrap ? box.width : 0.f);
  const float lineHeight = pixelSize * text_metrics::kLineSpacing;
  // The block takes the box's full width, so this settles only its vertical place.
  const Vector2 top = ui_geometry::alignIn(box, {box.width, block.height}, anchor);
  const ImU32 col = colorOf(color);
  // Half the extra spacing goes above the glyphs: at a spacing of 1.2, a 20 px line is 24 px high
  // and starts 2 px down.
  float y = top.y + (lineHeight - pixelSize) * 0.5f;
  for (const text_metrics::Line& line : block.lines) {
    // A box exactly one line high leaves the anchor only horizontal room to act on.
    const Vector2 at = ui_geometry::alignIn({box.x, y, box.width, pixelSize}, {line.width, pixelSize}, anchor);
    list.AddText(font, pixelSize, {std::round(at.x), std::round(at.y)}, col, text.data() + line.begin,
                 text.data() + line.end);
    y += lineHeight;
  }
}

void drawIcon(ImDrawList& list, const Rect& box, std::string_view icon, const Color& color) {
  const float side = std::min(box.width, box.height);
  if (side < 2.f) return;
  const ImVec2 centre{box.x + box.width * 0.5f, box.y + box.height * 0.5f};
  const ImU32 col = colorOf(color);
  const std::optional<uint32_t> cp = icon_font::codepointOfIcon(icon);
  if (cp && !g_icons.fonts.empty()) {
    list.AddText(g_icons.pick(side), side, {std::round(centre.x - side * 0.5f), std::round(centre.y - side * 0.5f)}, col,
                 utf8(*cp).c_str());
    return;
  }
  // Stand-in: a ring with the icon's initial.
  list.AddCircle(centre, side * 0.42f, col, 0, std::max(1.5f, side * 0.08f));
  // The cast matters because toupper is undefined for negative char values.
  const std::string letter(1, char(std::toupper(icon.empty() ? '?' : static_cast<unsigned char>(icon.front()))));
  draw(list, {box.x, box.y, box.width, box.height}, letter, side * 0.5f, color, TextAnchor::MiddleCenter, false);
}

}  // namespace qz::ui_text
