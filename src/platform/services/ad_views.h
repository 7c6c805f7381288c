#pragma once
// Where the simulated network's banner views sit on the screen: the standard banner and the
// medium rectangle at their positions, scaled with the screen as the window's overlay draws
// them. Shared by the window and the layout check, so the check knows what a banner covers.
#include <optional>

#include "platform/math/rect.h"
#include "platform/services/ad_sdk.h"

namespace qz {

class SimulatedAdNetwork;

// Pixels per reference pixel of the overlay (1 at 1280x720).
float adViewScale(int screenWidth, int screenHeight);
// The view of a banner format at a position, in screen pixels with y down.
Rect adViewRect(AdFormat format, AdPosition position, int screenWidth, int screenHeight);
// The view the network shows now for the format (y down), or nothing while it is hidden.
std::optional<Rect> shownAdView(const SimulatedAdNetwork& network, AdFormat format, int screenWidth, int screenHeight);

}  // namespace qz
