/*
 * Draws the UI tree and the overlay items through ImGui and lets the player type into input
 * fields. onEvent merely records presses, text and backspaces; beforeFrame applies them, since it
 * has the world needed to find the widget under a press. focus() and commit() move the edit from
 * field to field through editing_, which also decides whether keys are swallowed and where the
 * caret shows. UI rectangles have y up and ImGui has y down, so drawing flips them with the height
 * kept by onResize.
 */
#include "platform/desktop/ui_layer.h"

#include <imgui.h>

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "platform/desktop/input_mapping.h"
#include "platform/ui/ui_geometry.h"
#include "platform/desktop/plane_drawing.h"
#include "platform/render/texture_cache.h"
#include "platform/desktop/ui_text.h"
#include "platform/engine/game_object.h"
#include "platform/engine/world.h"
#include "platform/services/input.h"
#include "platform/services/log.h"
#include "platform/ui/backdrop.h"
#include "platform/ui/canvas.h"
#include "platform/ui/icon.h"
#include "platform/ui/image.h"
#include "platform/ui/input_field.h"
#include "platform/ui/overlay.h"
#include "platform/ui/panel_group.h"
#include "platform/ui/plane_view.h"
#include "platform/ui/raw_image.h"
#include "platform/ui/rect_layout.h"
#include "platform/ui/screen.h"
#include "platform/ui/selectable.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_draw_list.h"
#include "platform/ui/ui_system.h"

namespace qz {
namespace {

// Used for overlay items whose style gives no font size.
constexpr float kOverlayFontSize = 16.f;

ImU32 toImColor(const Color& c) {
  // Rounds to the nearest byte after clamping: 0.5 becomes 128, and 1.7 becomes 255.
  auto byte = [](float v) { return static_cast<int>(std::lround(std::clamp(v, 0.f, 1.f) * 255.f)); };
  return IM_COL32(byte(c.r), byte(c.g), byte(c.b), byte(c.a));
}

// One UTF-8 character off the end.
void popCharacter(std::string& s) {
  while (!s.empty()) {
    const unsigned char c = static_cast<unsigned char>(s.back());
    s.pop_back();
    // Continuation bytes have the form 10xxxxxx. For a character stored as C3 A9, A9 is removed
    // and the loop goes on, then C3 is removed and it stops.
    if ((c & 0xC0) != 0x80) break;  // stop after the lead byte
  }
}

}  // namespace

UiLayer::UiLayer(DesktopApp& app) : app_(app) { ui_text::loadFonts(); }

void UiLayer::onResize(int width, int height) {
  // At least one pixel each way, so a window reported with zero size does not pass a zero on to
  // Screen.
  width_ = std::max(width, 1);
  height_ = std::max(height, 1);
  Screen::setSize(width_, height_);
}

// ---------------------------------------------------------------- text entry

bool UiLayer::onEvent(const SDL_Event& e) {
  switch (e.type) {
    case SDL_MOUSEBUTTONDOWN:
      // Which widget it lands on is known once the frame's tree is at hand; the press itself
      // still goes on to the pointer.
      if (e.button.button == SDL_BUTTON_LEFT) {
        // Holds a single press: a second one before the next frame replaces the first. The
        // position stays in window points until pointerPressed converts it.
        pendingPress_ = true;
        pressX_ = float(e.button.x);
        pressY_ = float(e.button.y);
      }
      return false;
    case SDL_TEXTINPUT:
      if (!editing_) return false;
      typed_ += e.text.text;
      return true;
    case SDL_KEYDOWN:
      if (!editing_) return false;
      switch (e.key.keysym.sym) {
        case SDLK_BACKSPACE:
          // Unapplied text is eaten first, and only the surplus counts against the field. After
          // typing "ab", three backspaces empty typed_ and leave one for the stored text.
          if (!typed_.empty())
            popCharacter(typed_);
          else
            ++backspaces_;
          return true;
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
        case SDLK_ESCAPE:
        case SDLK_TAB:
          // Put off until beforeFrame, so that text typed before this key in the same frame still
          // reaches the field. Escape keeps the text just as Enter does.
          commitPending_ = true;
          return true;
        default:
          // Letters typed into a field are not game keys (N would fire the nitro).
          return true;
      }
    // Key releases pass on even during an edit, so a game key held when the edit began can still
    // be let go.
    default:
      return false;
  }
}

void UiLayer::beforeFrame(World& world) {
  if (pendingPress_) {
    pendingPress_ = false;
    // Comes before editing_ is read, because the press may move the focus or end the edit.
    pointerPressed(world);
  }
  InputField* field = editing_.get();
  // A field disabled in mid-edit loses the focus; commit() then skips its end-of-edit handlers.
  if (field && !field->isInteractable()) {
    focus(nullptr);
    field = nullptr;
  }
  if (field && (!typed_.empty() || backspaces_ > 0)) {
    std::string text = field->text();
    // Backspaces go before the new text: one is counted only while typed_ is empty, so it was
    // pressed ahead of whatever typed_ holds now.
    for (; backspaces_ > 0; --backspaces_) popCharacter(text);
    text += typed_;
    // The filter sees the whole text, not just the new part, so the character limit holds for the
    // result.
    field->setText(InputField::filter(text, field->contentType, field->characterLimit));
    // Restarts the blink, which keeps the caret visible while typing.
    caretStart_ = SDL_GetTicks64();
  }
  // Cleared even when no field took the input, so leftovers do not turn up in the next field.
  typed_.clear();
  backspaces_ = 0;
  if (commitPending_) {
    commitPending_ = false;
    focus(nullptr);
  }
}

void UiLayer::pointerPressed(World& world) {
  int ww = 0, wh = 0;
  if (SDL_Window* w = app_.window()) SDL_GetWindowSize(w, &ww, &wh);
  // In an 800x600 window with a 1600x1200 drawable, a press at (100, 50) becomes (200, 1100).
  // Without a window the sizes stay 0 and the scale is 1.
  const Vector2 p = input_mapping::windowToScreen(pressX_, pressY_, ww, wh, width_, height_);
  InputField* hit = nullptr;
  if (Graphic* g = UiSystem::raycast(world, p))
    if (Selectable* s = UiSystem::selectableFor(g->gameObject()); s && s->isInteractable())
      hit = dynamic_cast<InputField*>(s);
  // A press on anything but an interactable input field leaves hit null and so ends the edit; one
  // on the field being edited changes nothing.
  if (hit != editing_.get()) focus(hit);
}

void UiLayer::focus(InputField* field) {
  if (editing_.get() == field) return;
  // Must run before the assignment below, since commit() works on the old field and resets
  // editing_.
  commit();
  editing_ = field;
  if (field) {
    SDL_StartTextInput();
    caretStart_ = SDL_GetTicks64();
  } else {
    SDL_StopTextInput();
  }
}

// Ends the edit as a player finishing typing does: the whole text typed in once more, which
// raises the end-of-edit handlers.
void UiLayer::commit() {
  InputField* field = editing_.get();
  // Reset before type() runs, so its handlers find no edit in progress.
  editing_.reset();
  if (field && field->isInteractable()) field->type(field->text());
}

// ---------------------------------------------------------------- drawing

void UiLayer::drawRawImage(ImDrawList& list, const RawImage& image, const UiDrawItem& item) const {
  if (!image.texture || image.texture->width <= 0) return;
  // The texture is made at the first drawing and found by the picture's address afterwards, so
  // later changes to the pixels are not uploaded.
  auto [it, added] = pictures_.try_emplace(image.texture, 0u);
  if (added)
    it->second = makeTexture(image.texture->width, image.texture->height, image.texture->rgba.data(), true);
  const Rect r = ui_geometry::toTopLeft(item.rect, float(height_));
  list.AddImage(reinterpret_cast<ImTextureID>(static_cast<std::uintptr_t>(it->second)), {r.x, r.y},
                {r.xMax(), r.yMax()}, {0, 0}, {1, 1}, toImColor(item.color));
}

void UiLayer::drawImage(ImDrawList& list, const Image& image, const UiDrawItem& item) const {
  const float h = float(height_);
  const ImU32 col = toImColor(item.color);
  const Rect r = ui_geometry::toTopLeft(item.rect, h);
  const ImVec2 a{r.x, r.y}, b{r.xMax(), r.yMax()};
  if (const Sprite* sprite = image.sprite; sprite && !sprite->icon.empty()) {
    // A drawn picture: a disc with its icon; a lamp lights the icon in the image's colour.
    const ImVec2 c{r.x + r.width * 0.5f, r.y + r.height * 0.5f};
    // The disc fits the shorter side: a 100x60 image gets a radius of 30 and an icon 39 wide.
    const float radius = std::min(r.width, r.height) * 0.5f;
    const Color disc = sprite->lamp ? sprite->color.withAlpha(sprite->color.a * item.color.a) : item.color * sprite->color;
    const Color ink = sprite->lamp ? item.color : item.color * sprite->iconColor;
    list.AddCircleFilled(c, radius, toImColor(disc), 48);
    const float side = radius * 1.3f;
    ui_text::drawIcon(list, {c.x - side * 0.5f, c.y - side * 0.5f, side, side}, sprite->icon, ink);
    return;
  }
  if (image.type != ImageType::Filled) {
    if ((col >> IM_COL32_A_SHIFT) != 0) {
      // ImGui's gradient rectangle has no rounded corners, so an item with a radius is filled with
      // its top colour alone.
      if (item.colorBottom != item.color && item.radius <= 0.f) {
        const ImU32 bottom = toImColor(item.colorBottom);
        list.AddRectFilledMultiColor(a, b, col, col, bottom, bottom);
      } else {
        list.AddRectFilled(a, b, col, item.radius);
      }
    }
    // Outside the alpha test, so an image with a transparent fill can still show its border.
    if (item.borderWidth > 0.f && item.border.a > 0.f)
      list.AddRect(a, b, toImColor(item.border), item.radius, 0, item.borderWidth);
    return;
  }
  if ((col >> IM_COL32_A_SHIFT) == 0) return;
  const std::vector<Vector2> fan =
      ui_geometry::fillOutline(item.rect, image.fillMethod, image.fillOrigin, image.fillClockwise, image.fillAmount());
  // Fewer than three points enclose no area, as when there is nothing to fill.
  if (fan.size() < 3) return;
  // Raw triangles: anti-aliased fringes would show seams between the fan's triangles.
  const int triangles = int(fan.size()) - 2;
  // The reserved counts must match the writes below exactly: five points give three triangles,
  // hence nine indices and five vertices.
  list.PrimReserve(triangles * 3, int(fan.size()));
  const ImVec2 uv = ImGui::GetFontTexUvWhitePixel();
  // Read after PrimReserve, which may begin a new vertex range, and before PrimWriteVtx advances
  // the index.
  const ImDrawIdx base = static_cast<ImDrawIdx>(list._VtxCurrentIdx);
  for (Vector2 p : fan) list.PrimWriteVtx({p.x, h - p.y}, uv, col);
  // The triangles share the fan's first point: (0, 1, 2), then (0, 2, 3), and so on.
  for (int i = 0; i < triangles; ++i) {
    list.PrimWriteIdx(base);
    list.PrimWriteIdx(static_cast<ImDrawIdx>(base + i + 1));
    list.PrimWriteIdx(static_cast<ImDrawIdx>(base + i + 2));
  }
}

void UiLayer::drawTree(ImDrawList& list, World& world) const {
  UiPointerState pointer;
  if (Graphic* g = UiSystem::raycast(world, {Input::pointerX(), Input::pointerY()}))
    pointer.hovered = UiSystem::selectableFor(g->gameObject());
  pointer.down = Input::pointerDown();
  const InputField* editing = editing_.get();
  // Changes every 530 ms, starting visible: off at 600 ms, on again at 1200 ms.
  const bool caretOn = ((SDL_GetTicks64() - caretStart_) / 530) % 2 == 0;
  const float h = float(height_);

  // ImGui paints in the order of the calls, so later items cover earlier ones. A graphic of none
  // of the types below draws nothing.
  for (const UiDrawItem& item : collectUiDrawList(world, pointer)) {
    if (const auto* image = dynamic_cast<const Image*>(item.graphic)) {
      drawImage(list, *image, item);
    } else if (const auto* raw = dynamic_cast<const RawImage*>(item.graphic)) {
      drawRawImage(list, *raw, item);
    } else if (const auto* text = dynamic_cast<const Text*>(item.graphic)) {
      std::string shown = text->text;
      // The caret is added to a copy, so it does not get into the stored text.
      if (editing && editing->textComponent.get() == text && caretOn) shown += '|';
      ui_text::draw(list, ui_geometry::toTopLeft(item.rect, h), shown, float(text->fontSize) * item.scale, item.color,
                    text->alignment, true);
    } else if (const auto* icon = dynamic_cast<const Icon*>(item.graphic)) {
      ui_text::drawIcon(list, ui_geometry::toTopLeft(item.rect, h), icon->icon, item.color);
    } else if (const auto* view = dynamic_cast<const PlaneView*>(item.graphic)) {
      // Takes the item unflipped, because drawPlaneView turns y over itself using h.
      drawPlaneView(list, *view, item, h);
    } else if (dynamic_cast<const Backdrop*>(item.graphic)) {
      const Rect r = ui_geometry::toTopLeft(item.rect, h);
      list.AddRectFilled({r.x, r.y}, {r.xMax(), r.yMax()}, toImColor(item.color));
    }
  }
}

void UiLayer::drawOverlayItems(ImDrawList& list) const {
  for (const OverlayItem& item : Overlay::items()) {
    // Overlay rectangles are used as they stand, with y down, unlike those of the tree.
    const Rect& r = item.rect;
    const float size = item.style.fontSize > 0 ? float(item.style.fontSize) : kOverlayFontSize;
    switch (item.kind) {
      case OverlayItem::Kind::Box:
        list.AddRectFilled({r.x, r.y}, {r.xMax(), r.yMax()}, IM_COL32(20, 20, 24, 200), 4.f);
        list.AddRect({r.x, r.y}, {r.xMax(), r.yMax()}, IM_COL32(255, 255, 255, 60), 4.f);
        // Box titles sit at the top, centred.
        ui_text::draw(list, {r.x, r.y + 4.f, r.width, size}, item.text, size, item.style.textColor,
                 TextAnchor::UpperCenter, false);
        break;
      case OverlayItem::Kind::Label:
        ui_text::draw(list, r, item.text, size, item.style.textColor, item.style.alignment, true);
        break;
      case OverlayItem::Kind::Button: {
        // Held wins over hovered, as a pressed button usually has the pointer over it too.
        const ImU32 fill = item.held      ? IM_COL32(40, 40, 48, 230)
                           : item.hovered ? IM_COL32(90, 90, 104, 230)
                                          : IM_COL32(60, 60, 70, 230);
        list.AddRectFilled({r.x, r.y}, {r.xMax(), r.yMax()}, fill, 4.f);
        list.AddRect({r.x, r.y}, {r.xMax(), r.yMax()}, IM_COL32(255, 255, 255, 90), 4.f);
        ui_text::draw(list, r, item.text, size, item.style.textColor, TextAnchor::MiddleCenter, false);
        break;
      }
    }
  }
}

void UiLayer::drawOverlay(World& world) {
  // Behind any ImGui window, over the 3D scene.
  drawTree(*ImGui::GetBackgroundDrawList(), world);
  // The foreground list is painted after the ImGui windows, so overlay items cover both those and
  // the UI tree.
  drawOverlayItems(*ImGui::GetForegroundDrawList());
}

}  // namespace qz
