#pragma once
// The UI's fonts and text drawing, shared by the widget tree, the overlay and the adverts: one
// TrueType face baked at a few sizes into the ImGui atlas, each size drawn from the nearest
// larger bake.
#include <string>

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

}  // namespace qz::ui_text
