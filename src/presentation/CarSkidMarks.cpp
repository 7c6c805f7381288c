/*
 * Decides each frame, wheel by wheel, whether a tyre is slipping enough to mark, and extends or
 * ends that wheel's trail. The same decision goes into the wheel's playPauseSmoke flag, which
 * Effects reads to run the smoke.
 */
#include "presentation/CarSkidMarks.h"

#include <cmath>

#include "platform/engine/game_object.h"
#include "platform/engine/world.h"
#include "platform/physics/rigidbody.h"
#include "platform/physics/wheel_collider.h"
#include "platform/services/log.h"
#include "platform/vehicle/car.h"

namespace qz {

QZ_DESCRIBE(CarSkidMarks) { CarSkidMarks::describe(t); }

void CarSkidMarks::describe(TypeBuilder<CarSkidMarks>& t) {
  t.field("skidAt", &CarSkidMarks::skidAt);
  t.field("spinAt", &CarSkidMarks::spinAt);
  t.field("markWidth", &CarSkidMarks::markWidth);
  t.field("markLifetime", &CarSkidMarks::markLifetime);
  t.field("skidMaterial", &CarSkidMarks::skidMaterial);
}

void CarSkidMarks::start() {
  car_ = getComponent<Car>();
  bool wheels = car_ && !car_->wheels.empty();
  if (wheels)
    for (const CarWheel& w : car_->wheels) wheels = wheels && w.wheel;
  if (!wheels) {
    Log::warning("CarSkidMarks on '{}' has no car or a wheel without its collider: it lays no marks", gameObject().name());
    // Clearing car_ is what keeps update() idle from here on.
    car_ = nullptr;
    return;
  }
  body_ = getComponent<Rigidbody>();
  // Trail k belongs to wheel k, and update() indexes the wheels by the trail count, so the car's
  // wheel list must not shrink afterwards.
  trails_.resize(car_->wheels.size());
}

void CarSkidMarks::update() {
  marking_ = 0;
  if (!car_) return;
  const bool held = body_ && body_->isKinematic();
  for (size_t k = 0; k < trails_.size(); ++k) {
    WheelCollider* wheel = car_->wheels[k].wheel.get();
    WheelHit hit;
    const bool grounded = wheel && wheel->getGroundHit(hit) && hit.collider;
    // Slip is signed, so its size is compared: a forward slip of -0.7 marks at the default spinAt
    // of 0.6.
    const bool marks = !held && grounded && (std::fabs(hit.sidewaysSlip) >= skidAt || std::fabs(hit.forwardSlip) >= spinAt);
    if (wheel) wheel->playPauseSmoke = marks;
    if (!marks) {
      trails_[k].end();
      continue;
    }
    trails_[k].lay(world(), wheel->transform().rotation(), hit.point, markWidth, skidMaterial, markLifetime);
    ++marking_;
  }
}

}  // namespace qz
