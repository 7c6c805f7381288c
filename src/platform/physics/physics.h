#pragma once
// Scene queries and world-wide settings of the current world's physics (PhysicsWorld::current()).
// Without a physics world the queries find nothing (with one log line).
//
// Queries see every collider's current transform (moved objects included) and skip wheels.
// Layer masks select colliders by their object's layer. Triggers are hit unless the query says
// QueryTriggerInteraction::Ignore (or UseGlobal while queriesHitTriggers is off). A ray or cast
// that starts inside a collider does not hit that collider.
#include <limits>
#include <vector>

#include "platform/math/quaternion.h"
#include "platform/math/vector3.h"
#include "platform/physics/layer_mask.h"

namespace qz {

class Collider;
class GameObject;
class Rigidbody;
class Transform;

enum class QueryTriggerInteraction { UseGlobal, Ignore, Collide };

struct RaycastHit {
  Vector3 point{};
  Vector3 normal{};
  float distance = 0.f;  // from the query's origin along its direction
  Collider* collider = nullptr;
  Rigidbody* rigidbody = nullptr;  // the collider's body, null for static geometry
  Transform* transform = nullptr;  // the body's transform, else the collider's
  int triangleIndex = -1;          // mesh colliders
  GameObject* gameObject() const;  // the collider's object
};

namespace Physics {

constexpr int kDefaultRaycastLayers = ~(1 << kIgnoreRaycastLayer);
constexpr int kAllLayers = ~0;
constexpr float kInfinity = std::numeric_limits<float>::infinity();

// The nearest hit along the ray within maxDistance; `out` (optional) receives it.
bool raycast(Vector3 origin, Vector3 direction, float maxDistance = kInfinity, RaycastHit* out = nullptr,
             int layerMask = kDefaultRaycastLayers, QueryTriggerInteraction q = QueryTriggerInteraction::UseGlobal);
// Every hit along the ray (one per collider), nearest first.
std::vector<RaycastHit> raycastAll(Vector3 origin, Vector3 direction, float maxDistance = kInfinity,
                                   int layerMask = kDefaultRaycastLayers,
                                   QueryTriggerInteraction q = QueryTriggerInteraction::UseGlobal);
// The ray from start to end.
bool linecast(Vector3 start, Vector3 end, RaycastHit* out = nullptr, int layerMask = kDefaultRaycastLayers,
              QueryTriggerInteraction q = QueryTriggerInteraction::UseGlobal);
// A sphere swept along the ray; hit.distance is how far the sphere's centre travelled.
bool sphereCast(Vector3 origin, float radius, Vector3 direction, float maxDistance = kInfinity,
                RaycastHit* out = nullptr, int layerMask = kDefaultRaycastLayers,
                QueryTriggerInteraction q = QueryTriggerInteraction::UseGlobal);
// Colliders touching or inside the sphere / box, each once.
std::vector<Collider*> overlapSphere(Vector3 center, float radius, int layerMask = kAllLayers,
                                     QueryTriggerInteraction q = QueryTriggerInteraction::UseGlobal);
std::vector<Collider*> overlapBox(Vector3 center, Vector3 halfExtents, Quaternion orientation = Quaternion::identity(),
                                  int layerMask = kAllLayers,
                                  QueryTriggerInteraction q = QueryTriggerInteraction::UseGlobal);
bool checkSphere(Vector3 center, float radius, int layerMask = kDefaultRaycastLayers,
                 QueryTriggerInteraction q = QueryTriggerInteraction::UseGlobal);

Vector3 gravity();
void setGravity(Vector3 g);
// Whether objects on the two layers collide (and report contacts) with each other.
void ignoreLayerCollision(int layer1, int layer2, bool ignore = true);
bool getIgnoreLayerCollision(int layer1, int layer2);
bool queriesHitTriggers();
void setQueriesHitTriggers(bool on);

}  // namespace Physics

}  // namespace qz
