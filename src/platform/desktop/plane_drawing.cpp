#include "platform/desktop/plane_drawing.h"

#include <imgui.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/desktop/ui_text.h"
#include "platform/math/mathf.h"
#include "platform/ui/plane_view.h"
#include "platform/ui/ui_draw_list.h"

namespace qz {
namespace {

ImU32 toImColor(const Color& c) {
  auto byte = [](float v) { return static_cast<int>(std::lround(std::clamp(v, 0.f, 1.f) * 255.f)); };
  return IM_COL32(byte(c.r), byte(c.g), byte(c.b), byte(c.a));
}

// Turns the vertices added since `first` about `pivot` (draw space, y down) by `degrees`
// counter-clockwise as the player sees it.
void turnVertices(ImDrawList& list, int first, ImVec2 pivot, float degrees) {
  const float a = -degrees * Mathf::Deg2Rad;  // y points down in draw space
  const float c = std::cos(a), s = std::sin(a);
  for (int i = first; i < list.VtxBuffer.Size; ++i) {
    ImVec2& p = list.VtxBuffer[i].pos;
    const float x = p.x - pivot.x, y = p.y - pivot.y;
    p = {pivot.x + x * c - y * s, pivot.y + x * s + y * c};
  }
}

}  // namespace

void drawPlaneView(ImDrawList& list, const PlaneView& view, const UiDrawItem& item, float h) {
  const Rect& r = item.rect;
  list.PushClipRect({r.x, h - r.yMax()}, {r.xMax(), h - r.y}, true);
  for (const PlaneDrawItem& d : planeDrawList(view, r)) {
    const Color color = d.color * item.color;
    if (color.a <= 0.f) continue;
    if (!d.polygon.empty()) {
      std::vector<ImVec2> points;
      points.reserve(d.polygon.size());
      for (Vector2 p : d.polygon) points.push_back({p.x, h - p.y});
      list.AddConvexPolyFilled(points.data(), int(points.size()), toImColor(color));
      continue;
    }
    // The label laid out upright round its origin, then turned with its object.
    const float width = d.pixelHeight * float(d.text.size() + 2);
    const ImVec2 at{d.position.x, h - d.position.y};
    const int column = static_cast<int>(d.alignment) % 3, row = static_cast<int>(d.alignment) / 3;
    const Rect box{at.x - width * 0.5f * float(column), at.y - d.pixelHeight * 0.5f * float(row), width,
                   d.pixelHeight * 1.2f};
    const int first = list.VtxBuffer.Size;
    ui_text::draw(list, box, d.text, d.pixelHeight, color, d.alignment, false);
    turnVertices(list, first, at, d.angle);
  }
  list.PopClipRect();
}

}  // namespace qz
