#pragma once
// The UI's fonts and text drawing, shared by the widget tree, the overlay and the adverts: the
// TrueType face the headless text metrics measure (text_metrics.h), baked at a few sizes into
// the ImGui atlas and drawn from the nearest larger bake, laid out in the metrics' own lines;
// and the icon font's glyphs for the theme's icons, or lettered stand-ins without it.
#include <string>
#include <string_view>

#include "platform/math/color.h"
#include "platform/math/rect.h"
#include "platform/ui/text.h"

struct ImFont;
struct ImDrawList;

namespace qz::ui_text {

// Bakes the fonts into the current ImGui context (once; later calls do nothing).
void loadFonts();
ImFont* fontFor(float pixelSize);

// `text` at `pixelSize` in `box` (draw space, y down), its lines wrapped to the box's width when
// `wrap`, placed by `alignment`.
void draw(ImDrawList& list, const Rect& box, const std::string& text, float pixelSize, const Color& color,
          TextAnchor alignment, bool wrap);

// An icon (a theme icon name or a glyph name) fitted into `box` (draw space), centred.
void drawIcon(ImDrawList& list, const Rect& box, std::string_view icon, const Color& color);

}  // namespace qz::ui_text
