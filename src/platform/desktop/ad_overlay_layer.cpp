/*
 * Draws placeholder adverts over the game and plays the person watching them. Events only set
 * flags: a press and release on the close button, or Escape, leaves a close request that
 * beforeFrame hands to the viewer after bringing it up to date with the network. drawOverlay then
 * paints from the viewer's state, while banner boxes are asked of the network directly. Because
 * beforeFrame runs ahead of the game logic, a full-screen advert opened during a frame is first
 * painted in the next one.
 */
#include "platform/desktop/ad_overlay_layer.h"

#include <imgui.h>

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "platform/desktop/ui_text.h"
#include "platform/math/color.h"
#include "platform/services/ad_views.h"
#include "platform/ui/text.h"

namespace qz {
namespace {

const char* title(AdFormat format) {
  switch (format) {
    case AdFormat::Interstitial: return "Interstitial advert";
    case AdFormat::Rewarded: return "Rewarded video";
    case AdFormat::AppOpen: return "App-open advert";
    case AdFormat::Banner: return "Banner";
    case AdFormat::MRec: return "MRec";
  }
  return "Advert";
}

}  // namespace

void AdOverlayLayer::onResize(int width, int height) {
  // At least 1 by 1, so later scaling never works from a zero or negative size.
  width_ = std::max(width, 1);
  height_ = std::max(height, 1);
}

float AdOverlayLayer::scale() const { return adViewScale(width_, height_); }

// Shared by hit testing and drawing, so the clickable area is the painted one. At scale 1 and
// width 1280 the left edge is 1280 - 150 - 24 = 1106.
Rect AdOverlayLayer::closeButton() const {
  const float s = scale();
  const float w = 150.f * s, h = 48.f * s, margin = 24.f * s;
  return {float(width_) - w - margin, margin, w, h};
}

// SDL reports the mouse in window units, but the button lies in drawable pixels, which differ on
// high-DPI screens. With a 1280-wide window and a 2560-wide drawable, x 1200 becomes 2400. Without
// a window size the position is used unscaled.
bool AdOverlayLayer::overClose(int windowX, int windowY) const {
  int ww = 0, wh = 0;
  if (SDL_Window* w = app_.window()) SDL_GetWindowSize(w, &ww, &wh);
  const float x = ww > 0 ? float(windowX) * float(width_) / float(ww) : float(windowX);
  const float y = wh > 0 ? float(windowY) * float(height_) / float(wh) : float(windowY);
  return closeButton().contains({x, y});
}

bool AdOverlayLayer::onEvent(const SDL_Event& e) {
  if (!network_.visibleFullScreen()) {
    // Forgets a half-finished click, so it cannot carry over to the next advert.
    pressedClose_ = false;
    return false;
  }
  switch (e.type) {
    case SDL_MOUSEBUTTONDOWN:
      pressedClose_ = e.button.button == SDL_BUTTON_LEFT && overClose(e.button.x, e.button.y);
      return true;
    case SDL_MOUSEBUTTONUP:
      // Both halves of the click must land on the button; dragging off before release cancels it.
      if (pressedClose_ && overClose(e.button.x, e.button.y)) closeWanted_ = true;
      pressedClose_ = false;
      return true;
    case SDL_KEYDOWN:
      // Presses meant for the advert; releases still reach the game so no key stays held.
      if (e.key.keysym.sym == SDLK_ESCAPE) closeWanted_ = true;
      return true;
    case SDL_TEXTINPUT:
      return true;
    default:
      return false;
  }
}

void AdOverlayLayer::beforeFrame(World&) {
  const Uint64 now = SDL_GetTicks64();
  // Real seconds: the game usually stops its clock while an advert is up.
  const float dt = lastTicks_ ? std::min(float(now - lastTicks_) / 1000.f, 0.25f) : 0.f;
  // The first frame counts as 0 s and a long stall as at most 0.25 s, so a 2 s hitch cannot eat 2
  // s of countdown.
  lastTicks_ = now;
  // Must come before close(): it notices a changed advert and restarts the countdown, so the
  // request is judged against what is showing now.
  viewer_.update(network_, dt);
  if (closeWanted_) {
    // Cleared even if the close is refused; an early click is not saved up for later.
    closeWanted_ = false;
    viewer_.close(network_);  // refused while the countdown still runs
  }
}

void AdOverlayLayer::drawOverlay(World&) {
  ImDrawList& list = *ImGui::GetForegroundDrawList();
  const float s = scale();
  const float W = float(width_), H = float(height_);

  // Banner views: placeholders where the network says they are shown.
  for (AdFormat f : {AdFormat::Banner, AdFormat::MRec}) {
    const std::optional<Rect> view = shownAdView(network_, f, width_, height_);
    if (!view) continue;
    const Rect& r = *view;
    list.AddRectFilled({r.x, r.y}, {r.xMax(), r.yMax()}, IM_COL32(236, 232, 220, 235));
    list.AddRect({r.x, r.y}, {r.xMax(), r.yMax()}, IM_COL32(120, 110, 90, 255), 0.f, 0, 2.f);
    ui_text::draw(list, r, fmt::format("{} advert", title(f)), 14.f * s, {0.25f, 0.22f, 0.18f, 1.f},
                   TextAnchor::MiddleCenter, true);
  }

  const std::optional<AdFormat> format = viewer_.format();
  if (!format) return;

  list.AddRectFilled({0.f, 0.f}, {W, H}, IM_COL32(16, 18, 30, 250));
  const Rect panel{W * 0.5f - 360.f * s, H * 0.5f - 200.f * s, 720.f * s, 400.f * s};
  list.AddRectFilled({panel.x, panel.y}, {panel.xMax(), panel.yMax()}, IM_COL32(42, 48, 84, 255), 16.f * s);
  list.AddRect({panel.x, panel.y}, {panel.xMax(), panel.yMax()}, IM_COL32(255, 210, 80, 255), 16.f * s, 0, 3.f * s);

  const Color white = Color::white();
  const Color gold{1.f, 0.83f, 0.31f, 1.f};
  ui_text::draw(list, {panel.x, panel.y + 30.f * s, panel.width, 40.f * s}, "ADVERTISEMENT", 22.f * s, gold,
                 TextAnchor::MiddleCenter, false);
  ui_text::draw(list, {panel.x, panel.y + 80.f * s, panel.width, 60.f * s}, title(*format), 44.f * s, white,
                 TextAnchor::MiddleCenter, false);
  ui_text::draw(list, {panel.x, panel.y + 150.f * s, panel.width, 30.f * s},
                 std::string(SimulatedAdNetwork::kNetworkName), 18.f * s, {0.75f, 0.78f, 0.9f, 1.f},
                 TextAnchor::MiddleCenter, false);

  const bool rewarded = *format == AdFormat::Rewarded;
  // Rounded up, so 4.2 s left reads 5 and 0 appears only once the countdown has ended.
  const int seconds = int(std::ceil(viewer_.remaining()));
  std::string status;
  if (rewarded)
    status = viewer_.rewardEarned() ? "Reward earned - close the video to collect it"
                                    : fmt::format("Reward in {} s (closing now forfeits it)", seconds);
  else
    status = seconds > 0 ? fmt::format("You can close this advert in {} s", seconds) : "You can close this advert now";
  ui_text::draw(list, {panel.x, panel.y + 210.f * s, panel.width, 40.f * s}, status, 24.f * s, white,
                 TextAnchor::MiddleCenter, true);

  // Countdown bar.
  const Rect bar{panel.x + 60.f * s, panel.y + 290.f * s, panel.width - 120.f * s, 18.f * s};
  // The duration is a non-zero constant. With 3 s of 5 left, done is 1 - 0.6 = 0.4, which fills
  // 240 of the bar's 600 units before scaling.
  const float done = 1.f - viewer_.remaining() / viewer_.duration();
  list.AddRectFilled({bar.x, bar.y}, {bar.xMax(), bar.yMax()}, IM_COL32(20, 22, 40, 255), 9.f * s);
  if (done > 0.f)
    list.AddRectFilled({bar.x, bar.y}, {bar.x + bar.width * done, bar.yMax()}, IM_COL32(255, 210, 80, 255), 9.f * s);

  const Rect close = closeButton();
  const bool enabled = viewer_.closable();
  list.AddRectFilled({close.x, close.y}, {close.xMax(), close.yMax()},
                     enabled ? IM_COL32(230, 230, 235, 255) : IM_COL32(90, 92, 110, 255), 8.f * s);
  ui_text::draw(list, close, enabled ? "X  Close" : fmt::format("Close in {}", seconds), 20.f * s,
                 enabled ? Color{0.1f, 0.1f, 0.15f, 1.f} : Color{0.8f, 0.8f, 0.85f, 1.f},
                 TextAnchor::MiddleCenter, false);
}

}  // namespace qz
