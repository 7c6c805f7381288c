/*
 * Runs a particle emitter as a component: update() hands the frame time to simulate(), which ages,
 * moves and removes living particles, then spawns new ones. The control methods set flags, reset
 * the clock or drop particles, for this system alone or for its child systems too through
 * forTree(), and simulate() acts on the result at its next step. playing_ governs the clock and
 * timed emission, while paused_ freezes ageing as well. Random values come from a seeded
 * generator, so a given seed repeats its sequence.
 */
#include "platform/render_data/particle_system.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/game_object.h"
#include "platform/engine/world.h"
#include "platform/math/mathf.h"
#include "platform/math/quaternion.h"
#include "platform/reflect/reflect.h"

namespace qz {

QZ_DESCRIBE(ParticleSystem) {
  t.field("duration", &ParticleSystem::duration);
  t.field("loop", &ParticleSystem::loop);
  t.field("startDelay", &ParticleSystem::startDelay);
  t.field("startLifetime", &ParticleSystem::startLifetime);
  t.field("startSpeed", &ParticleSystem::startSpeed);
  t.field("startSize", &ParticleSystem::startSize);
  t.field("startColor", &ParticleSystem::startColor);
  t.field("colorOverLifetime", &ParticleSystem::colorOverLifetime);
  t.field("endColor", &ParticleSystem::endColor);
  t.field("gravityModifier", &ParticleSystem::gravityModifier);
  t.field("simulationSpace", &ParticleSystem::simulationSpace);
  t.field("playOnAwake", &ParticleSystem::playOnAwake);
  t.field("maxParticles", &ParticleSystem::maxParticles);
  t.field("randomSeed", &ParticleSystem::randomSeed);
  t.field("emission", &ParticleSystem::emission);
  t.field("shape", &ParticleSystem::shape);
  // The casts pick the overloads without arguments; play, stop, pause and clear also have forms
  // that take withChildren, so a bare member pointer would be ambiguous.
  t.method("play", static_cast<void (ParticleSystem::*)()>(&ParticleSystem::play));
  t.method("stop", static_cast<void (ParticleSystem::*)()>(&ParticleSystem::stop));
  t.method("pause", static_cast<void (ParticleSystem::*)()>(&ParticleSystem::pause));
  t.method("clear", static_cast<void (ParticleSystem::*)()>(&ParticleSystem::clear));
  t.method("emit", &ParticleSystem::emit);
}

namespace {
constexpr float kGravity = 9.81f;
}

template <typename F>
void ParticleSystem::forTree(bool withChildren, F&& f) {
  f(*this);
  if (!withChildren) return;
  for (Transform* child : transform().children())
    for (ParticleSystem* p : child->gameObject().getComponentsInChildren<ParticleSystem>()) f(*p);
}

// ---------------------------------------------------------------- control

void ParticleSystem::play(bool withChildren) {
  forTree(withChildren, [](ParticleSystem& p) {
    // Resuming leaves the clock, the carry and the particles as they were; a fresh start resets
    // the first two.
    if (p.paused_) {
      p.paused_ = false;
      return;
    }
    if (p.playing_) return;
    p.playing_ = true;
    p.time_ = 0.f;
    p.emitCarry_ = 0.f;
  });
}

void ParticleSystem::stop(bool withChildren, ParticleSystemStopBehavior behavior) {
  forTree(withChildren, [behavior](ParticleSystem& p) {
    p.playing_ = false;
    p.paused_ = false;
    if (behavior == ParticleSystemStopBehavior::StopEmittingAndClear) p.particles_.clear();
  });
}

void ParticleSystem::pause(bool withChildren) {
  forTree(withChildren, [](ParticleSystem& p) {
    // An idle, empty system stays unmarked, or the next play() would only lift the pause and not
    // start it.
    if (p.playing_ || !p.particles_.empty()) p.paused_ = true;
  });
}

void ParticleSystem::clear(bool withChildren) {
  forTree(withChildren, [](ParticleSystem& p) { p.particles_.clear(); });
}

void ParticleSystem::emit(int count) {
  // Works without play() and with emission.enabled off; maxParticles still limits it.
  if (count > 0) spawn(count);
}

bool ParticleSystem::isEmitting() const {
  if (!playing_ || paused_) return false;
  return loop || time_ < startDelay + duration;
}

// ---------------------------------------------------------------- lifecycle

void ParticleSystem::onEnable() {
  if (playOnAwake) play(false);
}

void ParticleSystem::onDisable() {
  playing_ = false;
  paused_ = false;
  particles_.clear();
}

void ParticleSystem::update() { simulate(world().deltaTime()); }

// ---------------------------------------------------------------- simulation

float ParticleSystem::nextRandom() {
  // Xorshift can never leave zero, so a zero state takes the seed, or a fixed constant when
  // randomSeed is 0.
  if (rngState_ == 0) rngState_ = randomSeed != 0 ? randomSeed : 0x9E3779B9u;
  // xorshift32: small, fast and the same on every platform.
  rngState_ ^= rngState_ << 13;
  rngState_ ^= rngState_ >> 17;
  rngState_ ^= rngState_ << 5;
  // 24 bits fit a float exactly, so the result can be 0 but stays below 1.
  return float(rngState_ >> 8) / float(1u << 24);
}

void ParticleSystem::spawn(int count) {
  // Zero, not negative, when maxParticles is below the living count; particles that find no room
  // are dropped, not queued.
  const int room = std::max(0, maxParticles - int(particles_.size()));
  count = std::min(count, room);
  const bool worldSpace = simulationSpace == ParticleSystemSimulationSpace::World;
  for (int i = 0; i < count; ++i) {
    Vector3 pos{}, dir = Vector3::forward();
    switch (shape.shapeType) {
      case ParticleSystemShapeType::Cone: {
        const float a = nextRandom() * 2.f * Mathf::PI;
        // The square root spreads particles evenly over the disc: a draw of 0.25 gives half the
        // radius, which encloses a quarter of the area.
        const float r = std::sqrt(nextRandom()) * shape.radius;
        pos = {std::cos(a) * r, std::sin(a) * r, 0.f};
        // Particles from the rim lean out by the full cone angle, from the centre not at all.
        const float lean = shape.radius > 0.f ? r / shape.radius * shape.angle : nextRandom() * shape.angle;
        dir = Quaternion::angleAxis(lean, Vector3{-std::sin(a), std::cos(a), 0.f}) * Vector3::forward();
        break;
      }
      case ParticleSystemShapeType::Sphere: {
        Vector3 d;
        // Points outside the unit ball are redrawn so that no direction is favoured, and those
        // close to its centre because they give no dependable direction.
        do d = {nextRandom() * 2.f - 1.f, nextRandom() * 2.f - 1.f, nextRandom() * 2.f - 1.f};
        while (d.sqrMagnitude() > 1.f || d.sqrMagnitude() < 1e-6f);
        dir = d.normalized();
        pos = dir * (shape.radius * std::cbrt(nextRandom()));
        break;
      }
      case ParticleSystemShapeType::Box:
        pos = {(nextRandom() - 0.5f) * shape.boxSize.x, (nextRandom() - 0.5f) * shape.boxSize.y,
               (nextRandom() - 0.5f) * shape.boxSize.z};
        break;
      case ParticleSystemShapeType::Point:
        break;
    }
    Particle p;
    p.position = pos;
    p.velocity = dir * startSpeed;
    if (worldSpace) {
      p.position = transform().transformPoint(pos);
      p.velocity = transform().transformDirection(p.velocity);
    }
    p.size = startSize;
    p.color = startColor;
    // Kept above zero because simulate() divides by it.
    p.startLifetime = std::max(1e-4f, startLifetime);
    p.remainingLifetime = p.startLifetime;
    particles_.push_back(p);
  }
}

void ParticleSystem::simulate(float seconds) {
  if (paused_ || seconds <= 0.f) return;

  // Age and move what is alive first, so particles born this step start at their origin.
  const bool worldSpace = simulationSpace == ParticleSystemSimulationSpace::World;
  Vector3 gravity = Vector3::down() * (kGravity * gravityModifier * seconds);
  // Local particles move in the object's axes, so world gravity is turned into them.
  if (!worldSpace) gravity = transform().inverseTransformDirection(gravity);
  for (Particle& p : particles_) {
    p.remainingLifetime -= seconds;
    p.velocity += gravity;
    p.position += p.velocity * seconds;
    // The share of life left is the weight of startColor: with 0.5 of 2 seconds left, the colour
    // is a quarter startColor and three quarters endColor.
    if (colorOverLifetime) p.color = Color::lerp(endColor, startColor, p.remainingLifetime / p.startLifetime);
  }
  std::erase_if(particles_, [](const Particle& p) { return p.remainingLifetime <= 0.f; });

  // A stopped system has still aged its particles above; only the clock and timed emission are
  // skipped.
  if (!playing_) return;
  const float before = time_;
  time_ += seconds;
  const float emitFrom = startDelay;
  const float emitTo = loop ? Mathf::Infinity : startDelay + duration;
  // The overlap of this step with the emitting window: with startDelay 1, a step from 0.75 to 1.25
  // counts 0.25 seconds.
  const float active = std::max(0.f, std::min(time_, emitTo) - std::max(before, emitFrom));
  if (emission.enabled && active > 0.f) {
    emitCarry_ += emission.rateOverTime * active;
    // At 10 a second, 0.25 seconds make 2.5: two spawn now and 0.5 is carried over, so low rates
    // still emit when frames are short.
    const int n = int(emitCarry_);
    emitCarry_ -= float(n);
    spawn(n);
  }
  // A one-shot system has finished once its cycle is over and its last particle has died.
  if (!loop && time_ >= emitTo && particles_.empty()) playing_ = false;
  // Subtracting the duration, not resetting to zero, keeps the clock at or past startDelay, so the
  // delay is waited out once and not in every cycle: with delay 1 and duration 5, 6.25 becomes
  // 1.25.
  if (loop && duration > 0.f && time_ >= startDelay + duration) time_ -= duration;
}

}  // namespace qz
