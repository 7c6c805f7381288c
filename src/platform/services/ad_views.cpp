/*
 * Computes the screen rectangle of an advert view: a scale from the screen size, then a scaled box
 * anchored by position, and finally a check that the network shows the format at all.
 */
#include "platform/services/ad_views.h"

#include <algorithm>

#include "platform/services/ad_network_sim.h"

namespace qz {

float adViewScale(int screenWidth, int screenHeight) {
  // The smaller ratio keeps the view in proportion: 1920x720 gives min(1.5, 1) = 1. Below 0.5 the
  // view stops shrinking.
  return std::max(0.5f, std::min(float(screenWidth) / 1280.f, float(screenHeight) / 720.f));
}

Rect adViewRect(AdFormat format, AdPosition position, int screenWidth, int screenHeight) {
  const float s = adViewScale(screenWidth, screenHeight);
  const bool banner = format == AdFormat::Banner;
  const float w = (banner ? 320.f : 300.f) * s, h = (banner ? 50.f : 250.f) * s;
  const float width = float(screenWidth), height = float(screenHeight);
  float x = (width - w) * 0.5f, y = (height - h) * 0.5f;
  switch (position) {
    case AdPosition::TopLeft: case AdPosition::CenterLeft: case AdPosition::BottomLeft: x = 0.f; break;
    case AdPosition::TopRight: case AdPosition::CenterRight: case AdPosition::BottomRight: x = width - w; break;
    default: break;
  }
  // Relies on AdPosition's order: the first three values are the top row, the last three the
  // bottom row. A BottomCenter banner at 1280x720 lands at x 480, y 670.
  const int i = static_cast<int>(position);
  if (i <= static_cast<int>(AdPosition::TopRight)) y = 0.f;
  if (i >= static_cast<int>(AdPosition::BottomLeft)) y = height - h;
  return {x, y, w, h};
}

std::optional<Rect> shownAdView(const SimulatedAdNetwork& network, AdFormat format, int screenWidth, int screenHeight) {
  if (!network.isVisible(format)) return std::nullopt;
  const AdPosition fallback = format == AdFormat::Banner ? AdPosition::BottomCenter : AdPosition::Centered;
  return adViewRect(format, network.viewPosition(format).value_or(fallback), screenWidth, screenHeight);
}

}  // namespace qz
