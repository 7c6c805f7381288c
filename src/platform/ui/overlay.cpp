/*
 * Records the overlay calls of a frame into one global draw list and answers button clicks on the
 * spot from the stored pointer. Drawing calls are accepted while recording is on or the current
 * world is in its GUI pass. In each frame beginFrame has to run before setPointer, because it
 * clears the release flag that buttons test.
 */
#include "platform/ui/overlay.h"

#include "platform/engine/world.h"

#include "platform/services/log.h"
#include "platform/ui/screen.h"

namespace qz {
namespace {

struct OverlayState {
  std::vector<OverlayItem> items;
  Vector2 pointer{};  // overlay space: from the top-left corner, y down
  bool down = false;
  bool released = false;
  bool recording = false;
  bool complained = false;  // one log line per frame is enough
};
OverlayState g_overlay;

bool accept(std::string_view what) {
  const World* w = World::current();
  if (g_overlay.recording || (w && w->inGuiPass())) return true;
  if (!g_overlay.complained) Log::error("Overlay::{} called outside onGUI; ignored", what);
  g_overlay.complained = true;
  return false;
}

// The returned reference holds only until the next add, which may move the items.
OverlayItem& add(OverlayItem::Kind kind, const Rect& rect, std::string_view text, const OverlayStyle& style) {
  OverlayItem& item = g_overlay.items.emplace_back();
  item.kind = kind;
  item.rect = rect;
  item.text = std::string(text);
  item.style = style;
  return item;
}

}  // namespace

void Overlay::box(const Rect& rect, std::string_view text, const OverlayStyle& style) {
  if (accept("box")) add(OverlayItem::Kind::Box, rect, text, style);
}

void Overlay::label(const Rect& rect, std::string_view text, const OverlayStyle& style) {
  if (accept("label")) add(OverlayItem::Kind::Label, rect, text, style);
}

bool Overlay::button(const Rect& rect, std::string_view text, const OverlayStyle& style) {
  if (!accept("button")) return false;
  OverlayItem& item = add(OverlayItem::Kind::Button, rect, text, style);
  // Only the release position is tested, so a press that began elsewhere still counts, and
  // overlapping buttons can each return true.
  item.hovered = rect.contains(g_overlay.pointer);
  item.held = item.hovered && g_overlay.down;
  return item.hovered && g_overlay.released;
}

const std::vector<OverlayItem>& Overlay::items() { return g_overlay.items; }

// The pointer position and its down state carry over until the next setPointer.
void Overlay::beginFrame() {
  g_overlay.items.clear();
  g_overlay.recording = false;
  g_overlay.complained = false;
  g_overlay.released = false;
}

void Overlay::setPointer(Vector2 screenPosition, bool down, bool released) {
  // Flips y: on a screen 1080 high, 1000 becomes 80.
  g_overlay.pointer = {screenPosition.x, float(Screen::height()) - screenPosition.y};
  g_overlay.down = down;
  g_overlay.released = released;
}

void Overlay::setRecording(bool on) { g_overlay.recording = on; }
bool Overlay::recording() { return g_overlay.recording; }

}  // namespace qz
