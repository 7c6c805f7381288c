#pragma once
// The simulated ad network made visible: a full-screen placeholder advert with a countdown and a
// close button while the network shows one, and placeholder boxes where banner and MRec views
// are shown. The player acts as the advert's viewer; the game beneath takes no clicks or keys
// while a full-screen advert covers it.
#include <SDL.h>

#include "platform/desktop/ad_overlay_viewer.h"
#include "platform/desktop/desktop_app.h"
#include "platform/math/rect.h"

namespace qz {

class AdOverlayLayer final : public DesktopLayer {
 public:
  // `network` is the one behind the game's ad SDK.
  AdOverlayLayer(DesktopApp& app, SimulatedAdNetwork& network) : app_(app), network_(network) {}

  bool onEvent(const SDL_Event& event) override;
  void beforeFrame(World& world) override;
  void drawOverlay(World& world) override;
  void onResize(int width, int height) override;

 private:
  Rect closeButton() const;  // draw space, y down
  float scale() const;
  bool overClose(int windowX, int windowY) const;

  DesktopApp& app_;
  SimulatedAdNetwork& network_;
  AdOverlayViewer viewer_;
  int width_ = 1, height_ = 1;
  Uint64 lastTicks_ = 0;
  bool pressedClose_ = false;  // the press began on the close button
  bool closeWanted_ = false;
};

}  // namespace qz
