/*
 * Turns a touch into a shove and a delayed removal. The collision and trigger callbacks both hand
 * the touched object and its body to knock(), which filters by tag, pushes and then schedules the
 * removal. The only state kept between touches is whether the missing-timer warning has been
 * logged.
 */
#include "gadgets/AddRig.h"

#include <algorithm>

#include "platform/engine/game_object.h"
#include "platform/engine/world.h"
#include "platform/physics/collider.h"
#include "platform/physics/collision.h"
#include "platform/physics/rigidbody.h"
#include "platform/services/log.h"

namespace qz {

QZ_DESCRIBE(AddRig) { AddRig::describe(t); }

void AddRig::describe(TypeBuilder<AddRig>& t) {
  t.field("targetTags", &AddRig::targetTags);
  t.field("hitForce", &AddRig::hitForce);
  t.field("DestryTimer", &AddRig::DestryTimer);
}

namespace {

// What a prop without its own timer waits before it goes: long enough to see it fly.
constexpr float kDefaultRemoval = 5.f;

}  // namespace

// The tag must match a list entry exactly, case included; an empty list matches nothing.
bool AddRig::IsTargetTag(const std::string& tagToCheck) const {
  return std::find(targetTags.begin(), targetTags.end(), tagToCheck) != targetTags.end();
}

void AddRig::onCollisionEnter(const Collision& collision) {
  if (collision.gameObject) knock(*collision.gameObject, collision.rigidbody);
}

void AddRig::onTriggerEnter(Collider& other) { knock(other.gameObject(), other.attachedRigidbody()); }

void AddRig::knock(GameObject& other, Rigidbody* body) {
  // An object without a rigid body is neither pushed nor removed, even if its tag matches.
  if (!IsTargetTag(other.tag()) || !body) return;
  const Vector3 apart = other.transform().position() - transform().position();
  // When both origins coincide there is no direction to push in, so the impulse is zero, but the
  // object is still removed.
  const Vector3 direction = apart.magnitude() < 0.00001f ? Vector3::zero() : apart.normalized();
  // As an impulse, the speed gained is hitForce divided by mass: 500 N·s on a 10 kg prop adds 50
  // m/s.
  body->addForce(direction * hitForce, ForceMode::Impulse);
  float delay = DestryTimer;
  // Written as a negation so that a negative or NaN timer also falls back to the default, not just
  // 0.
  if (!(delay > 0.f)) {
    if (!warnedTimer_)
      Log::warning("AddRig {}: no removal timer set; hit objects go after {} s", gameObject().name(), kDefaultRemoval);
    warnedTimer_ = true;
    delay = kDefaultRemoval;
  }
  world().destroy(&other, delay);
}

}  // namespace qz
