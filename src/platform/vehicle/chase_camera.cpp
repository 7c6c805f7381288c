#include "platform/vehicle/chase_camera.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/game_object.h"
#include "platform/engine/world.h"
#include "platform/math/mathf.h"
#include "platform/math/quaternion.h"
#include "platform/reflect/reflect.h"
#include "platform/services/input.h"
#include "platform/services/log.h"
#include "platform/vehicle/car.h"
#include "platform/vehicle/vehicle_scene_manager.h"

namespace qz {

namespace {
constexpr int kModeCount = 6;

// Exponential catch-up that does not depend on the frame rate.
float follow(float damping, float dt) { return damping <= 0.f ? 1.f : 1.f - std::exp(-damping * dt); }

Quaternion headingOf(const Transform& t) {
  const Vector3 f = t.forward();
  const Vector3 flat{f.x, 0.f, f.z};
  return flat.sqrMagnitude() > 1e-6f ? Quaternion::lookRotation(flat) : Quaternion::identity();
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
  t.field("switchKey", &ChaseCamera::switchKey);
  t.method("setMode", static_cast<void (ChaseCamera::*)(int)>(&ChaseCamera::setMode));
  t.method("nextMode", &ChaseCamera::nextMode);
  t.method("stuntView", &ChaseCamera::stuntView);
}
QZ_DESCRIBE(ChaseCamera) { ChaseCamera::describe(t); }

Car* ChaseCamera::target() const {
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
  return TPS;
}

const CameraModeSettings& ChaseCamera::settings(CameraMode mode) const {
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
  snap_ = cameraMode != CameraMode::FIXED;
}

void ChaseCamera::onEnable() { snap_ = true; }

void ChaseCamera::update() {
  if (!switchKey.empty() && Input::getKeyDown(switchKey)) nextMode();
}

void ChaseCamera::lateUpdate() {
  const Car* car = target();
  if (!car) return;
  if (car != following_) {
    following_ = car;
    snap_ = true;
  }
  const float dt = world().deltaTime();
  const Transform& ct = car->transform();
  const CameraModeSettings& s = settings(cameraMode);
  const Vector3 aim = ct.position() + Vector3::up() * lookHeight;
  Transform& me = transform();
  const float catchUp = snap_ ? 1.f : follow(s.damping, dt);

  auto lookAtCar = [&](const Vector3& from) {
    const Vector3 d = aim - from;
    if (d.sqrMagnitude() > 1e-6f) me.setRotation(Quaternion::lookRotation(d));
  };
  auto anchored = [&](const GameObject* anchor) {
    if (anchor) {
      me.setPositionAndRotation(anchor->transform().position(), anchor->transform().rotation());
    } else {
      me.setPositionAndRotation(ct.transformPoint(s.offset), ct.rotation());
    }
  };

  switch (cameraMode) {
    case CameraMode::TPS:
    case CameraMode::TOP: {
      const Vector3 wanted = ct.position() + headingOf(ct) * s.offset;
      const Vector3 p = Vector3::lerp(me.position(), wanted, catchUp);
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
      orbitAngle_ = std::fmod(orbitAngle_ + cinematicOrbitSpeed * dt, 360.f);
      const Vector3 wanted = ct.position() + Quaternion::euler(0.f, orbitAngle_, 0.f) * s.offset;
      const Vector3 p = Vector3::lerp(me.position(), wanted, catchUp);
      me.setPosition(p);
      lookAtCar(p);
      break;
    }
  }

  // Field of view within the mode's limits: wider with speed, or (FIXED) narrower with distance
  // so a far car still fills the view.
  const float lo = s.minimumFOV;
  const float hi = std::max(s.minimumFOV, s.maximumFOV);
  float wantedFov;
  if (cameraMode == CameraMode::FIXED) {
    const float distance = Vector3::distance(me.position(), aim);
    wantedFov = Mathf::lerp(hi, lo, Mathf::clamp01(distance / 60.f));
  } else {
    const float t = car->maxSpeed > 0.f ? Mathf::clamp01(car->speed / car->maxSpeed) : 0.f;
    wantedFov = Mathf::lerp(s.minimumFOV, s.maximumFOV, t);
  }
  wantedFov = Mathf::clamp(wantedFov, lo, hi);
  fieldOfView = snap_ ? wantedFov : Mathf::lerp(fieldOfView, wantedFov, follow(4.f, dt));
  fieldOfView = Mathf::clamp(fieldOfView, lo, hi);
  snap_ = false;
}

}  // namespace qz
