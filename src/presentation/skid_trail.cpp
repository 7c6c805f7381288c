#include "presentation/skid_trail.h"

#include "level/timed/destroyAfter.h"
#include "platform/engine/game_object.h"
#include "platform/engine/world.h"
#include "platform/render_data/ground_strip.h"
#include "platform/render_data/renderer.h"

namespace qz {

GameObject* SkidTrail::lay(World& world, const Quaternion& wheel, const Vector3& point, float halfWidth,
                           std::shared_ptr<Material> material, float lifetime) {
  const StripEdge now{point + wheel * Vector3{-halfWidth, 0.01f, 0.f}, point + wheel * Vector3{halfWidth, 0.01f, 0.f}};
  const StripEdge from = skidding != 0 ? StripEdge{lastPos[0], lastPos[1]} : now;
  skidding = 1;
  lastPos = {now.left, now.right};

  GameObject* mark = world.createObject("Mark");
  mark->addComponent<MeshFilter>()->setMesh(groundStripPiece(from, now));
  auto* drawer = mark->addComponent<MeshRenderer>();
  drawer->shadowCastingMode = ShadowCastingMode::Off;
  if (material) drawer->setSharedMaterial(std::move(material));
  mark->addComponent<destroyAfter>()->destroyTime = lifetime;
  return mark;
}

}  // namespace qz
