#pragma once
// Particle effects (smoke, sparks, rain): a small simulation on the CPU, so the game can switch
// emitters and ask whether they play, and the desktop renderer draws the live particles as
// camera-facing quads with the system's renderer material.
//
// A playing system emits `emission.rateOverTime` particles per second of game time (when
// emission is enabled) from its shape, each living `startLifetime` seconds. A looping system
// plays until stop(); a one-shot one stops emitting after `duration` and stops playing once
// its last particle has died. Stopping lets the live particles finish unless asked to clear.
// Becoming inactive or disabled clears it; with playOnAwake it starts again when re-enabled.
#include <cstdint>
#include <vector>

#include "platform/engine/component.h"
#include "platform/math/color.h"
#include "platform/math/vector3.h"
#include "platform/reflect/field_codec.h"

namespace qz {

enum class ParticleSystemSimulationSpace { Local, World };
QZ_ENUM(ParticleSystemSimulationSpace, "Local", "World");

enum class ParticleSystemStopBehavior { StopEmittingAndClear, StopEmitting };
QZ_ENUM(ParticleSystemStopBehavior, "StopEmittingAndClear", "StopEmitting");

enum class ParticleSystemShapeType { Cone, Sphere, Box, Point };
QZ_ENUM(ParticleSystemShapeType, "Cone", "Sphere", "Box", "Point");

// The emission switch and rate.
struct EmissionModule {
  bool enabled = true;
  float rateOverTime = 10.f;  // particles per second
};
QZ_RECORD(EmissionModule) {
  r.field("enabled", &EmissionModule::enabled);
  r.field("rateOverTime", &EmissionModule::rateOverTime);
}

// Where particles start and where they head, in the system's local axes: a cone opening along
// +Z from a disc of `radius`, a sphere of `radius` (outwards), a box of `boxSize` (along +Z) or
// a point (along +Z).
struct ShapeModule {
  ParticleSystemShapeType shapeType = ParticleSystemShapeType::Cone;
  float angle = 25.f;  // cone half-angle in degrees
  float radius = 1.f;
  Vector3 boxSize{1.f, 1.f, 1.f};
};
QZ_RECORD(ShapeModule) {
  r.field("shapeType", &ShapeModule::shapeType);
  r.field("angle", &ShapeModule::angle);
  r.field("radius", &ShapeModule::radius);
  r.field("boxSize", &ShapeModule::boxSize);
}

struct Particle {
  Vector3 position{};  // in the simulation space
  Vector3 velocity{};
  float size = 1.f;
  Color color = Color::white();
  float startLifetime = 1.f;
  float remainingLifetime = 1.f;
};

class ParticleSystem : public Component {
 public:
  // ---- main settings (scene fields) ----
  float duration = 5.f;  // seconds of one cycle
  bool loop = true;
  float startDelay = 0.f;
  float startLifetime = 5.f;
  float startSpeed = 5.f;
  float startSize = 1.f;
  Color startColor = Color::white();
  bool colorOverLifetime = false;   // particles fade from startColor to endColor as they age
  Color endColor = Color::white();
  float gravityModifier = 0.f;      // times the world's 9.81 m/s² downwards
  ParticleSystemSimulationSpace simulationSpace = ParticleSystemSimulationSpace::Local;
  bool playOnAwake = true;
  int maxParticles = 1000;
  uint32_t randomSeed = 1;  // the system's own sequence, so effects never disturb game randomness
  EmissionModule emission;
  ShapeModule shape;

  // ---- control (children: the particle systems of active children, recursively) ----
  // Starts playing; a system that already plays carries on unchanged. A paused one resumes.
  void play(bool withChildren);
  void play() { play(true); }
  // Ends emission; a stopped system is left as it is.
  void stop(bool withChildren, ParticleSystemStopBehavior behavior = ParticleSystemStopBehavior::StopEmitting);
  void stop() { stop(true); }
  // Holds every particle where it is until play().
  void pause(bool withChildren);
  void pause() { pause(true); }
  // Removes every live particle.
  void clear(bool withChildren);
  void clear() { clear(true); }
  // Emits `count` particles at once, playing or not (up to maxParticles).
  void emit(int count);
  // Advances the simulation by `seconds` as if that much game time had passed.
  void simulate(float seconds);

  // ---- state ----
  bool isPlaying() const { return playing_ && !paused_; }
  bool isPaused() const { return paused_; }
  // Playing and still within its emission time (not whether the rate is above zero).
  bool isEmitting() const;
  // Neither playing nor paused, and no particle left.
  bool isStopped() const { return !playing_ && !paused_ && particles_.empty(); }
  // Playing, or particles still alive.
  bool isAlive() const { return playing_ || !particles_.empty(); }
  int particleCount() const { return int(particles_.size()); }
  const std::vector<Particle>& particles() const { return particles_; }
  // Seconds into the current cycle.
  float time() const { return time_; }

  void onEnable() override;
  void onDisable() override;
  void update() override;

 private:
  template <typename F>
  void forTree(bool withChildren, F&& f);
  void spawn(int count);
  float nextRandom();  // [0, 1)

  std::vector<Particle> particles_;
  bool playing_ = false;
  bool paused_ = false;
  float time_ = 0.f;         // since play(), start delay included
  float emitCarry_ = 0.f;    // fraction of a particle owed from the last step
  uint32_t rngState_ = 0;
};

}  // namespace qz
