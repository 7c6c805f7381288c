/*
 * Places the camera once per frame in lateUpdate: it finds the car, decides whether to jump or
 * glide, settles the field of view, then positions by mode. The order matters, because the TPS and
 * TOP distance is worked out from the field of view just set. snap_ is the shared request to jump:
 * enabling, a new target, most mode changes and a teleported car raise it, and the end of
 * lateUpdate clears it.
 */
#include "platform/vehicle/chase_camera.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/game_object.h"
#include "platform/engine/world.h"
#include "platform/math/mathf.h"
#include "platform/math/quaternion.h"
#include "platform/physics/physics_world.h"
#include "platform/reflect/reflect.h"
#include "platform/services/input.h"
#include "platform/services/log.h"
#include "platform/vehicle/car.h"
#include "platform/vehicle/vehicle_scene_manager.h"

namespace qz {

namespace {
// setMode and nextMode cast any int from 0 up to this count to CameraMode, so it has to grow
// together with the enum and the switch in settings().
constexpr int kModeCount = 6;
// A car that moves further than this in one frame, beyond what its speed explains, was put
// somewhere else (metres).
constexpr float kTeleport = 8.f;
// How close (m) the camera may come to the point it looks at when pulled in.
constexpr float kClosest = 0.2f;

// Exponential catch-up that does not depend on the frame rate.
float follow(float damping, float dt) { return damping <= 0.f ? 1.f : 1.f - std::exp(-damping * dt); }

// The car's heading in degrees, or `otherwise` while its nose points straight up or down.
float headingOf(const Transform& t, float otherwise) {
  const Vector3 f = t.forward();
  if (f.x * f.x + f.z * f.z < 1e-4f) return otherwise;
  // With x first, 0 degrees is world +Z and 90 is +X, which matches the yaw given to
  // Quaternion::euler below.
  return std::atan2(f.x, f.z) * Mathf::Rad2Deg;
}
}  // namespace

void ChaseCamera::describe(TypeBuilder<ChaseCamera>& t) {
  t.field("playerCar", &ChaseCamera::playerCar);
  t.field("cameraMode", &ChaseCamera::cameraMode);
  t.field("TPS", &ChaseCamera::TPS);
  t.field("FPS", &ChaseCamera::FPS);
  t.field("WHEEL", &ChaseCamera::WHEEL);
  t.field("FIXED", &ChaseCamera::FIXED);
  t.field("CINEMATIC", &ChaseCamera::CINEMATIC);
  t.field("TOP", &ChaseCamera::TOP);
  t.field("cinematicOrbitSpeed", &ChaseCamera::cinematicOrbitSpeed);
  t.field("lookHeight", &ChaseCamera::lookHeight);
  t.field("speedLean", &ChaseCamera::speedLean);
  t.field("collisionRadius", &ChaseCamera::collisionRadius);
  t.field("collisionMask", &ChaseCamera::collisionMask);
  t.field("switchKey", &ChaseCamera::switchKey);
  t.method("setMode", static_cast<void (ChaseCamera::*)(int)>(&ChaseCamera::setMode));
  t.method("nextMode", &ChaseCamera::nextMode);
  t.method("stuntView", &ChaseCamera::stuntView);
  t.method("snapBehind", &ChaseCamera::snapBehind);
}
QZ_DESCRIBE(ChaseCamera) { ChaseCamera::describe(t); }

Car* ChaseCamera::target() const {
  // A car set in the scene or through setTarget wins; otherwise the player's current car is looked
  // up at each call, so a change of car is followed.
  if (Car* c = playerCar.get()) return c;
  return VehicleSceneManager::playerCar();
}

void ChaseCamera::setTarget(Car* car) {
  playerCar = car;
  snap_ = true;
}

CameraModeSettings& ChaseCamera::settings(CameraMode mode) {
  switch (mode) {
    case CameraMode::TPS: return TPS;
    case CameraMode::FPS: return FPS;
    case CameraMode::WHEEL: return WHEEL;
    case CameraMode::FIXED: return FIXED;
    case CameraMode::CINEMATIC: return CINEMATIC;
    case CameraMode::TOP: return TOP;
  }
  // Reached only by a value outside the enum, for example one from bad scene data.
  return TPS;
}

const CameraModeSettings& ChaseCamera::settings(CameraMode mode) const {
  // Shares the switch above; nothing is written through the cast, and the result is const again.
  return const_cast<ChaseCamera*>(this)->settings(mode);
}

bool ChaseCamera::allows(CameraMode mode) const { return settings(mode).enabled; }

void ChaseCamera::setMode(int mode) {
  if (mode < 0 || mode >= kModeCount) {
    Log::error("ChaseCamera: there is no camera mode {} (0..{})", mode, kModeCount - 1);
    return;
  }
  if (!allows(static_cast<CameraMode>(mode))) {
    Log::warning("ChaseCamera: camera mode {} is switched off in this scene", mode);
    return;
  }
  cameraMode = static_cast<CameraMode>(mode);
  enterMode();
}

void ChaseCamera::nextMode() {
  // Counting from 1 to kModeCount tries the current mode last, so it is entered again if it is the
  // only one enabled. With none enabled nothing changes.
  for (int step = 1; step <= kModeCount; ++step) {
    const auto m = static_cast<CameraMode>((static_cast<int>(cameraMode) + step) % kModeCount);
    if (allows(m)) {
      cameraMode = m;
      enterMode();
      return;
    }
  }
}

void ChaseCamera::stuntView() {
  // From WHEEL one step on, whichever modes the scene allows.
  cameraMode = CameraMode::WHEEL;
  nextMode();
}

void ChaseCamera::enterMode() {
  // FIXED holds the spot the camera is at now.
  fixedPoint_ = transform().position();
  // FIXED needs no jump because its point is where the camera already stands; without one the
  // field of view eases over to the new limits.
  snap_ = cameraMode != CameraMode::FIXED;
}

void ChaseCamera::onEnable() { snap_ = true; }

void ChaseCamera::update() {
  if (!switchKey.empty() && Input::getKeyDown(switchKey)) nextMode();
}

void ChaseCamera::lateUpdate() {
  const Car* car = target();
  if (!car) return;
  const Transform& ct = car->transform();
  if (car != following_) {
    following_ = car;
    snap_ = true;
  }
  const float dt = world().deltaTime();
  const float jumped = Vector3::distance(ct.position(), lastCarPosition_);
  // At 108 km/h and a 0.02 s frame the speed explains 0.6 m; doubled for slack, that puts the
  // limit at 9.2 m.
  if (jumped > kTeleport + car->speed / 3.6f * dt * 2.f) snap_ = true;
  lastCarPosition_ = ct.position();

  const CameraModeSettings& s = settings(cameraMode);
  const Vector3 aim = ct.position() + Vector3::up() * lookHeight;
  Transform& me = transform();
  // A share of 1 covers the whole way in this frame, which is how a snap skips the smoothing.
  const float catchUp = snap_ ? 1.f : follow(s.damping, dt);
  const float speedShare = car->maxSpeed > 0.f ? Mathf::clamp01(car->speed / car->maxSpeed) : 0.f;

  // Field of view within the mode's limits: wider with speed, or (FIXED) narrower with distance
  // so a far car still fills the view.
  const float lo = s.minimumFOV;
  // Keeps hi from falling below lo, so the clamps below have a valid range even when the maximum
  // is set under the minimum.
  const float hi = std::max(s.minimumFOV, s.maximumFOV);
  float wantedFov;
  if (cameraMode == CameraMode::FIXED) {
    const float distance = Vector3::distance(fixedPoint_, aim);
    // At 30 m the view is halfway between the limits; from 60 m on it stays at the narrowest.
    wantedFov = Mathf::lerp(hi, lo, Mathf::clamp01(distance / 60.f));
  } else {
    wantedFov = Mathf::lerp(s.minimumFOV, s.maximumFOV, speedShare);
  }
  wantedFov = Mathf::clamp(wantedFov, lo, hi);
  fieldOfView = snap_ ? wantedFov : Mathf::lerp(fieldOfView, wantedFov, follow(4.f, dt));
  fieldOfView = Mathf::clamp(fieldOfView, lo, hi);

  auto lookAtCar = [&](const Vector3& from) {
    const Vector3 d = aim - from;
    // A camera sitting on the aim point has no direction to look in, so it keeps its rotation.
    if (d.sqrMagnitude() > 1e-6f) me.setRotation(Quaternion::lookRotation(d));
  };
  auto anchored = [&](const GameObject* anchor) {
    if (anchor) {
      me.setPositionAndRotation(anchor->transform().position(), anchor->transform().rotation());
    } else {
      // Without an anchor object the offset is taken in the car's full frame, so the view pitches
      // and rolls with the body.
      me.setPositionAndRotation(ct.transformPoint(s.offset), ct.rotation());
    }
  };

  const float heading = headingOf(ct, yaw_);
  // lerpAngle goes the short way round, so turning from 350 to 10 degrees passes through 0 instead
  // of swinging back through 180.
  yaw_ = snap_ ? heading : Mathf::lerpAngle(yaw_, heading, catchUp);
  switch (cameraMode) {
    case CameraMode::TPS:
    case CameraMode::TOP: {
      // Come in as the view widens, so the car keeps its size, and lean back a little.
      const float half = std::tan(Mathf::clamp(fieldOfView, 1.f, 179.f) * 0.5f * Mathf::Deg2Rad);
      const float rest = std::tan(Mathf::clamp(s.minimumFOV, 1.f, 179.f) * 0.5f * Mathf::Deg2Rad);
      // The car's size on screen goes with 1 / (distance * tan(half the view angle)). Widening
      // from 60 to 90 degrees gives 0.577 / 1, so the offset shrinks to about 58 percent before
      // the lean is added.
      const float scale = rest / half * (1.f + speedLean * speedShare);
      // Only the yaw is used, so bumps and body roll do not shake the camera.
      const Vector3 wanted = ct.position() + Quaternion::euler(0.f, yaw_, 0.f) * (s.offset * scale);
      const Vector3 p = clearOf(*car, aim, wanted);
      me.setPosition(p);
      lookAtCar(p);
      break;
    }
    case CameraMode::FPS:
      anchored(car->driverView.get());
      break;
    case CameraMode::WHEEL:
      anchored(car->wheelView.get());
      break;
    case CameraMode::FIXED:
      me.setPosition(fixedPoint_);
      lookAtCar(fixedPoint_);
      break;
    case CameraMode::CINEMATIC: {
      // The angle turns about the world's up axis regardless of the car's heading, and fmod keeps
      // it from growing until float steps become coarse.
      orbitAngle_ = std::fmod(orbitAngle_ + cinematicOrbitSpeed * dt, 360.f);
      const Vector3 wanted = ct.position() + Quaternion::euler(0.f, orbitAngle_, 0.f) * s.offset;
      // Glides from the camera's present place, then checks the glided point rather than the final
      // one, since that is where the camera will stand.
      const Vector3 p = clearOf(*car, aim, Vector3::lerp(me.position(), wanted, catchUp));
      me.setPosition(p);
      lookAtCar(p);
      break;
    }
  }
  // The early return without a car comes before this, so a snap asked for meanwhile waits for the
  // next car.
  snap_ = false;
}

Vector3 ChaseCamera::clearOf(const Car& car, const Vector3& from, const Vector3& wanted) const {
  PhysicsWorld* physics = PhysicsWorld::of(world());
  const Vector3 path = wanted - from;
  const float length = path.magnitude();
  // The length test also guards the division that makes dir.
  if (!physics || length < 1e-4f) return wanted;
  const Vector3 dir = path / length;
  // The sweep starts at the car, so its own layer is removed to keep the body from blocking the
  // view at once.
  const int mask = collisionMask & ~(1 << car.gameObject().layer());
  RaycastHit hit;
  if (!physics->sphereCast(from, collisionRadius, dir, length, &hit, mask, QueryTriggerInteraction::Ignore))
    return wanted;
  // Stops at the obstacle but no nearer than 0.2 m to the aim point; when `wanted` is closer than
  // that, its own length is the floor, so the camera is not pushed out beyond it.
  return from + dir * std::max(hit.distance, std::min(kClosest, length));
}

}  // namespace qz
