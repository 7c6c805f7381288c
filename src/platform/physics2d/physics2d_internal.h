#pragma once
// The private state of a 2D physics world and the parts of its step (private to physics2d/).
// Each group of members below is defined in the file its heading names.
#include <box2d/box2d.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/engine/game_object.h"
#include "platform/engine/ref.h"
#include "platform/math/mathf.h"
#include "platform/physics2d/collider2d.h"
#include "platform/physics2d/physics2d_world.h"
#include "platform/physics2d/rigidbody2d.h"

namespace qz {
namespace physics2d_detail {

inline b2Vec2 toB2(Vector2 v) { return {v.x, v.y}; }
inline Vector2 fromB2(const b2Vec2& v) { return {v.x, v.y}; }

// A transform's pose in the 2D plane.
struct Pose2D {
  Vector2 position;
  float angle;  // degrees
};

inline Pose2D poseOf(const Transform& t) { return {t.position().xy(), t.eulerAngles().z}; }

inline bool samePose(const Pose2D& a, const Pose2D& b) {
  const float tol = 1e-4f * (1.f + std::max(std::fabs(a.position.x), std::fabs(a.position.y)));
  return std::fabs(a.position.x - b.position.x) <= tol && std::fabs(a.position.y - b.position.y) <= tol &&
         std::fabs(Mathf::deltaAngle(a.angle, b.angle)) <= 1e-3f;
}

// Sensors never make Box2D contacts: trigger overlaps are found by the 2D world itself, so that
// triggers work between bodies Box2D would not pair (a static pointer and a kinematic wheel).
class SensorlessFilter final : public b2ContactFilter {
 public:
  bool ShouldCollide(b2Fixture* a, b2Fixture* b) override {
    if (a->IsSensor() || b->IsSensor()) return false;
    return b2ContactFilter::ShouldCollide(a, b);
  }
};

inline Collider2D* colliderOf(b2Fixture* f) { return reinterpret_cast<Collider2D*>(f->GetUserData().pointer); }

struct ColliderSlot {
  Collider2D* collider = nullptr;
  Rigidbody2D* rb = nullptr;   // the body its fixtures are on, null for static geometry
  b2Body* ownBody = nullptr;   // static body of its own when it has no Rigidbody2D
  b2Body* body = nullptr;      // where its fixtures are
  std::vector<b2Fixture*> fixtures;
  std::vector<float> signature;  // shape in the body's frame when the fixtures were made
  Pose2D lastPose{};             // of ownBody, as last placed
};

struct BodySlot {
  Rigidbody2D* rb = nullptr;
  Pose2D lastPose{};  // as last placed or written back
  bool massDirty = true;
};

// A pair of colliders touching after a step.
struct PairState {
  Ref<Collider2D> a, b;
  const Collider2D* rawA = nullptr;
  const Collider2D* rawB = nullptr;
  bool trigger = false;
  std::vector<ContactPoint2D> contacts;  // seen from a
  Vector2 relativeVelocity{};            // of b relative to a
};

// The same types as the world's own pair map.
using PairKey = std::pair<const Collider2D*, const Collider2D*>;
using PairMap = std::map<PairKey, std::unique_ptr<PairState>>;

}  // namespace physics2d_detail

struct Physics2DWorld::Impl {
  std::unique_ptr<b2World> world;
  physics2d_detail::SensorlessFilter filter;
  std::vector<std::unique_ptr<physics2d_detail::ColliderSlot>> colliders;
  std::unordered_map<const Collider2D*, physics2d_detail::ColliderSlot*> byCollider;
  std::vector<std::unique_ptr<physics2d_detail::BodySlot>> bodies;
  std::unordered_map<const Rigidbody2D*, physics2d_detail::BodySlot*> byBody;
  bool stepping = false;

  physics2d_detail::BodySlot* slotOf(const Rigidbody2D* rb) {
    auto it = byBody.find(rb);
    return it == byBody.end() ? nullptr : it->second;
  }
  physics2d_detail::ColliderSlot* slotOf(const Collider2D* c) {
    auto it = byCollider.find(c);
    return it == byCollider.end() ? nullptr : it->second;
  }

  // ---- joining and leaving (physics2d_join.cpp) ----
  void clearFixtures(physics2d_detail::ColliderSlot& s);
  void dropOwnBody(physics2d_detail::ColliderSlot& s);
  void createBody(physics2d_detail::BodySlot& slot);
  // The mass is the body's; the colliders only shape how it is spread (inertia, centre).
  static void spreadMass(Rigidbody2D& rb);

  // ---- the step (physics2d_step.cpp) ----
  // What a step overrides for its own length and puts back after it.
  struct Holds {
    struct Velocity {
      Rigidbody2D* rb;
      b2Vec2 v;
      float w;
    };
    struct Position {
      Rigidbody2D* rb;
      b2Vec2 p;
    };
    std::vector<Velocity> moves;    // kinematic moves: the velocity that gets there in this step
    std::vector<Position> frozen;   // frozen axes keep their place
  };
  Holds holdForStep(float dt);
  void step(float dt);
  void release(const Holds& holds);
  void writeBack();

  // ---- the pairs touching after the step (physics2d_contacts.cpp) ----
  PairMap touchingPairs();
};

}  // namespace qz
