#pragma once
// The mark a sliding tyre leaves: one strip piece per frame while it slides, each joined to the
// one before and each a "Mark" object of its own that removes itself after its lifetime. Both the
// simple car's wheels (skidMarks) and the main car's wheels (CarSkidMarks) lay their marks
// through this.
#include <array>
#include <memory>

#include "platform/math/quaternion.h"
#include "platform/math/vector3.h"

namespace qz {

class GameObject;
class Material;
class World;

class SkidTrail {
 public:
  // Lays the piece from the last one to the contact `point`: the strip is 2 × halfWidth across
  // the wheel's right axis (its rotation `wheel`) and lifted 1 cm along its up axis. The first
  // piece of a trail has no area and only records where the trail starts.
  GameObject* lay(World& world, const Quaternion& wheel, const Vector3& point, float halfWidth,
                  std::shared_ptr<Material> material, float lifetime);
  // The next piece starts a new trail.
  void end() { skidding = 0; }

  int skidding = 0;                  // a trail is in progress
  std::array<Vector3, 2> lastPos{};  // left and right end of the last piece
};

}  // namespace qz
