#pragma once
// The camera that follows the player's car. It sits on the camera object and moves it after
// every frame's updates; fieldOfView is what the renderer uses.
//
// Modes: TPS behind the car, FPS at the driver's eyes, WHEEL beside a front wheel, FIXED holding
// the spot where the camera was when the mode began and turning to watch the car, CINEMATIC
// circling the car slowly, TOP above it. A mode can be switched off per scene; stepping (the
// switch key, nextMode) skips those. Each mode keeps its field of view within its own limits,
// widening with speed.
//
// TPS and TOP swing round behind the car's heading with their damping, so a spin or a crash
// does not whip the view about, but keep their distance: the car stays the same size on screen
// at any speed, the view widening with speed while the camera comes in to make up for it, and
// sitting speedLean further back at top speed. The modes outside the car come in front of
// anything solid between the car and where they want to be (a sphere cast), and a car that
// jumps further in a frame than it could drive (put back on the road) is followed at once.
#include <string>

#include "platform/engine/component.h"
#include "platform/engine/ref.h"
#include "platform/math/vector3.h"
#include "platform/physics/layer_mask.h"
#include "platform/reflect/field_codec.h"

namespace qz {

class Car;
template <typename T>
class TypeBuilder;

enum class CameraMode { TPS = 0, FPS = 1, WHEEL = 2, FIXED = 3, CINEMATIC = 4, TOP = 5 };
QZ_ENUM(CameraMode, "TPS", "FPS", "WHEEL", "FIXED", "CINEMATIC", "TOP");

struct CameraModeSettings {
  bool enabled = true;
  // Where the camera sits relative to the car: in the car's frame turned by its heading only
  // (TPS, TOP, CINEMATIC's radius and height), or in the car's own frame (FPS, WHEEL).
  Vector3 offset{};
  float minimumFOV = 60.f;  // degrees, at a standstill
  float maximumFOV = 70.f;  // degrees, at top speed
  float damping = 6.f;      // how quickly the camera catches up (0: at once)
};
QZ_RECORD(CameraModeSettings) {
  r.field("enabled", &CameraModeSettings::enabled);
  r.field("offset", &CameraModeSettings::offset);
  r.field("minimumFOV", &CameraModeSettings::minimumFOV);
  r.field("maximumFOV", &CameraModeSettings::maximumFOV);
  r.field("damping", &CameraModeSettings::damping);
}

class ChaseCamera : public Component {
 public:
  // ---- scene ----
  Ref<Car> playerCar;  // the car followed; empty follows the scene's player car
  CameraMode cameraMode = CameraMode::TPS;
  CameraModeSettings TPS{true, {0.f, 2.2f, -6.f}, 55.f, 70.f, 6.f};
  CameraModeSettings FPS{true, {0.f, 1.1f, 0.1f}, 65.f, 80.f, 0.f};
  CameraModeSettings WHEEL{true, {1.1f, 0.45f, 1.1f}, 60.f, 80.f, 0.f};
  CameraModeSettings FIXED{true, {0.f, 2.f, -8.f}, 25.f, 60.f, 0.f};
  CameraModeSettings CINEMATIC{true, {0.f, 2.5f, 9.f}, 40.f, 60.f, 2.f};
  CameraModeSettings TOP{true, {0.f, 20.f, -4.f}, 50.f, 65.f, 4.f};
  float cinematicOrbitSpeed = 15.f;  // degrees per second
  float lookHeight = 1.f;            // metres above the car's origin the camera aims at
  float speedLean = 0.15f;           // share of its distance the camera drops back by at top speed
  float collisionRadius = 0.35f;     // kept clear of geometry (more than the near plane)
  LayerMask collisionMask = ~(1 << kIgnoreRaycastLayer);  // the car's own layer is always left out
  std::string switchKey = "c";       // steps to the next mode; empty for none

  // ---- read by the renderer ----
  float fieldOfView = 60.f;

  // The car followed now (playerCar, else the scene's player car).
  Car* target() const;
  void setTarget(Car* car);
  // Modes by value (TPS 0 .. TOP 5); a mode that is off or out of range is refused with a log line.
  void setMode(int mode);
  void setMode(CameraMode mode) { setMode(static_cast<int>(mode)); }
  // The next mode that is on, after the current one.
  void nextMode();
  // The stunt view: the mode after WHEEL that is on.
  void stuntView();
  // Behind the car at once (after the car was put somewhere else).
  void snapBehind() { snap_ = true; }
  bool allows(CameraMode mode) const;
  CameraModeSettings& settings(CameraMode mode);
  const CameraModeSettings& settings(CameraMode mode) const;

  static void describe(TypeBuilder<ChaseCamera>& t);

  void onEnable() override;
  void update() override;
  void lateUpdate() override;

 private:
  void enterMode();
  // The point `wanted` or, when something solid stands between `from` and it, just short of it.
  Vector3 clearOf(const Car& car, const Vector3& from, const Vector3& wanted) const;

  Vector3 fixedPoint_{};
  float orbitAngle_ = 0.f;
  float yaw_ = 0.f;  // the heading the camera sits behind (degrees)
  bool snap_ = true;  // place the camera at once (new target or mode)
  const Car* following_ = nullptr;
  Vector3 lastCarPosition_{};
};

}  // namespace qz
