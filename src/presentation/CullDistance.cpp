/*
 * Writes a fixed table of layer and distance pairs into the camera on the same object whenever the
 * component is enabled, and only logs a warning if there is no camera.
 */
#include "presentation/CullDistance.h"

#include <utility>

#include "platform/engine/game_object.h"
#include "platform/render_data/camera.h"
#include "platform/services/log.h"

namespace qz {

QZ_DESCRIBE(CullDistance) { CullDistance::describe(t); }

void CullDistance::describe(TypeBuilder<CullDistance>&) {}

void CullDistance::onEnable() {
  Camera* cam = getComponent<Camera>();
  if (!cam) {
    Log::warning("CullDistance on '{}' has no camera", gameObject().name());
    return;
  }
  static constexpr std::pair<int, float> kDistances[] = {{6, 100.f},  {10, 300.f}, {13, 200.f}, {15, 250.f},
                                                         {21, 250.f}, {22, 300.f}, {23, 80.f},  {24, 200.f},
                                                         {25, 300.f}, {30, 500.f}};
  // Cleared first, so layers missing from the table hold 0 and not an earlier value; layer 23, for
  // example, then gets 80.
  cam->layerCullDistances.fill(0.f);
  for (const auto& [layer, distance] : kDistances) cam->layerCullDistances[size_t(layer)] = distance;
}

}  // namespace qz
