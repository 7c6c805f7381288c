/*
 * While the car is controlled, turns the wheel's ground contact into a skid trail, bump values and
 * a smoke switch. start looks up the components once; update measures the contact, calls BumpPlay
 * and then either extends the trail through SkidMesh or ends it. The public fields carry the
 * results.
 */
#include "presentation/skidMarks.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/game_object.h"
#include "platform/engine/world.h"
#include "platform/physics/rigidbody.h"
#include "platform/render_data/particle_system.h"
#include "platform/services/input.h"
#include "platform/services/log.h"
#include "presentation/car.h"

namespace qz {

QZ_DESCRIBE(skidMarks) { skidMarks::describe(t); }

void skidMarks::describe(TypeBuilder<skidMarks>& t) {
  t.field("bumpMinForce", &skidMarks::bumpMinForce);
  t.field("bumpMaxForse", &skidMarks::bumpMaxForse);
  t.field("bumpMinVolume", &skidMarks::bumpMinVolume);
  t.field("bumpMaxVolume", &skidMarks::bumpMaxVolume);
  t.field("car1", &skidMarks::car1);
  t.field("minToSlip", &skidMarks::minToSlip);
  t.field("rear", &skidMarks::rear);
  t.field("skidAt", &skidMarks::skidAt);
  t.field("markWidth", &skidMarks::markWidth);
  t.field("skidMaterial", &skidMarks::skidMaterial);
  t.field("skidSmoke", &skidMarks::skidSmoke);
  t.field("currentfrictionValue", &skidMarks::currentfrictionValue);
  t.field("skidding", &skidMarks::skidding);
  t.field("skid", &skidMarks::skid);
  t.field("bump", &skidMarks::bump);
  t.field("bumpPitch", &skidMarks::bumpPitch);
  t.field("bumpVolume", &skidMarks::bumpVolume);
  t.field("enableEmission", &skidMarks::enableEmission);
}

void skidMarks::start() {
  wheel_ = getComponent<WheelCollider>();
  body_ = getComponentInParent<Rigidbody>();
  idle_ = !car1 || !wheel_;
  if (idle_) Log::warning("skidMarks on '{}' has no car or no wheel collider: it lays no marks", gameObject().name());
  if (skidSmoke) em_ = skidSmoke->getComponent<ParticleSystem>();
}

void skidMarks::update() {
  if (idle_ || !car1 || !car1->controlled) return;
  hit = {};
  wheel_->getGroundHit(hit);  // an airborne wheel leaves the empty contact
  currentfrictionValue = std::fabs(hit.sidewaysSlip);
  // Stress is the drop in contact force since the last measured frame, so it must be computed
  // before force is overwritten.
  stress = force - hit.force;
  force = hit.force;
  BumpPlay(stress);

  // A launch needs a ground collider, since a spinning wheel in the air has no contact point to
  // mark.
  const bool launch = wheel_->rpm() < minToSlip && Input::getAxis("Vertical") > 0.f && rear && hit.collider;
  if (skidAt <= currentfrictionValue || launch) {
    SkidMesh();
    skid = true;
  } else {
    trail_.end();
    skid = false;
  }
  skidding = trail_.skidding;

  enableEmission = body_ && body_->velocity().magnitude() > 5.f;
  if (em_) em_->emission.enabled = enableEmission;
}

void skidMarks::BumpPlay(float SuspensionStress) {
  const float range = bumpMaxForse - bumpMinForce;
  // With the default limits a stress of 11000 gives t = 7000 / 14000 = 0.5, so pitch 0.5 and
  // volume 0.4. Equal limits give 0 instead of dividing by zero.
  const float t = range == 0.f ? 0.f : std::clamp((SuspensionStress - bumpMinForce) / range, 0.f, 1.f);
  bump = t > 0.f;
  if (!bump) return;
  bumpPitch = t;
  bumpVolume = bumpMinVolume + t * (bumpMaxVolume - bumpMinVolume);
}

void skidMarks::SkidMesh() {
  // markWidth is passed as the half width, so 0.2 draws a strip 0.4 across.
  trail_.lay(world(), transform().rotation(), hit.point, markWidth, skidMaterial, 5.f);
  lastPos = trail_.lastPos;
}

}  // namespace qz
