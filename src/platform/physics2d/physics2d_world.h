#pragma once
// The 2D physics of a world, over a Box2D world: the fortune wheel's spin and its pointer
// contacts. The host makes one per World after the world (it adds itself:
// `Physics2DWorld physics2d(world);`) and it leaves the world when destroyed. 2D colliders and
// bodies join it when they become active and enabled (ones already active join at once) and
// leave when they stop being so.
//
// Each fixed step (after every component's fixedUpdate):
//   1. new, removed and changed colliders and bodies reach Box2D; moved transforms teleport;
//   2. Box2D steps once by the fixed step;
//   3. dynamic and kinematic bodies' poses are written to their transforms;
//   4. contact callbacks for the step (collider2d.h): exits, then enters, then stays, each once
//      per collider pair. A collider that is disabled or deactivated while touching ends its
//      pairs at the next step; one that is destroyed ends them at once.
#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "platform/engine/world.h"
#include "platform/math/vector2.h"

class b2World;

namespace qz {

class Collider2D;
class Rigidbody2D;
namespace physics2d_detail {
struct PairState;
}

class Physics2DWorld final : public WorldSystem {
 public:
  explicit Physics2DWorld(World& world);
  ~Physics2DWorld() override;
  Physics2DWorld(const Physics2DWorld&) = delete;
  Physics2DWorld& operator=(const Physics2DWorld&) = delete;

  // The 2D physics of `world` / of the current world; nullptr when it has none.
  static Physics2DWorld* of(const World& world);
  static Physics2DWorld* current();

  World& world() const { return world_; }
  Vector2 gravity() const { return gravity_; }
  void setGravity(Vector2 g);

  void fixedStep(World& world, float dt) override;
  // One step of `dt` seconds as the fixed step runs it.
  void simulate(float dt);
  // Brings joined, moved and changed colliders into Box2D now (queries do this themselves).
  void syncTransforms();

  // ---- queries ----
  // The first collider (triggers included) that contains the world point.
  Collider2D* overlapPoint(Vector2 point);
  std::vector<Collider2D*> overlapPointAll(Vector2 point);
  std::vector<Collider2D*> overlapCircle(Vector2 center, float radius);
  bool isTouching(const Collider2D& a, const Collider2D& b) const;

  // Pairs touching after the last step (triggers included).
  int touchingPairCount() const { return int(pairs_.size()); }

  struct Impl;

 private:
  friend class Collider2D;
  friend class Rigidbody2D;

  using PairState = physics2d_detail::PairState;
  using PairKey = std::pair<const Collider2D*, const Collider2D*>;
  using PairMap = std::map<PairKey, std::unique_ptr<PairState>>;

  void addCollider(Collider2D& c);
  void removeCollider(Collider2D& c, bool destroyed);
  void addBody(Rigidbody2D& rb);
  void removeBody(Rigidbody2D& rb, bool destroyed);
  void ensureBuilt(Rigidbody2D& rb);
  // A setting that shapes the mass changed (mass, type, rotation freeze).
  void bodyChanged(Rigidbody2D& rb);
  bool overlaps(const Collider2D& c, Vector2 point);
  // Exits, then enters, then stays of the pairs touching `now` against those of the last step.
  void dispatchChanges(PairMap now);
  void dispatch(const PairState& pair, int phase);

  World& world_;
  std::unique_ptr<Impl> impl_;
  Vector2 gravity_{0.f, -9.81f};
  PairMap pairs_;
  std::vector<std::unique_ptr<PairState>> pendingExits_;
};

namespace Physics2D {
// Forward to the current world's 2D physics; nothing (with a log line) without one.
Collider2D* overlapPoint(Vector2 point);
std::vector<Collider2D*> overlapCircle(Vector2 center, float radius);
Vector2 gravity();
void setGravity(Vector2 g);
}  // namespace Physics2D

}  // namespace qz
