/*
 * Turns collisions into crash sounds in two stages. The contact callbacks add up impact velocity
 * in sumImpactVelocity; update takes the total at slightly irregular intervals, empties it and
 * picks a clip and volume by its size. Without both clip lists the component idles and colAudio is
 * never created.
 */
#include "presentation/collisionSound.h"

#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_mixer.h"
#include "platform/audio/audio_source.h"
#include "platform/engine/game_object.h"
#include "platform/engine/world.h"
#include "platform/physics/collider.h"
#include "platform/physics/collision.h"
#include "platform/physics/rigidbody.h"
#include "platform/services/log.h"
#include "platform/services/random.h"

namespace qz {

namespace {
// The index relies on the integer range leaving out its upper bound.
const AudioClip* pick(const std::vector<const AudioClip*>& clips) {
  return clips.empty() ? nullptr : clips[size_t(Random::range(0, int(clips.size())))];
}
}  // namespace

QZ_DESCRIBE(collisionSound) { collisionSound::describe(t); }

void collisionSound::describe(TypeBuilder<collisionSound>& t) {
  t.field("masterMixer", &collisionSound::masterMixer);
  t.field("middleSound", &collisionSound::middleSound);
  t.field("greatSound", &collisionSound::greatSound);
  t.field("middleDamage", &collisionSound::middleDamage);
  t.field("greatDamage", &collisionSound::greatDamage);
  t.field("interval", &collisionSound::interval);
  t.field("intervalRand", &collisionSound::intervalRand);
  t.field("impactSpeed", &collisionSound::impactSpeed);
}

void collisionSound::start() {
  idle_ = middleSound.empty() || greatSound.empty();
  if (idle_) {
    Log::warning("collisionSound on '{}' lacks its medium or heavy crash clips: it stays silent", gameObject().name());
    return;
  }
  colAudio = gameObject().addComponent<AudioSource>();
  colAudio->playOnAwake = false;
  colAudio->loop = false;
  colAudio->clip = pick(middleSound);
  colAudio->volume = 1.f;
  colAudio->spatialBlend = 0.8f;
}

void collisionSound::ProcessContact(const Collision& collision) {
  if (idle_) return;
  const Rigidbody* own = getComponent<Rigidbody>();
  Vector3 sum{};
  for (const ContactPoint& c : collision.contacts) {
    // Skips contacts with parts of this same body, which would otherwise sound like crashes.
    if (own && c.otherCollider && c.otherCollider->attachedRigidbody() == own) continue;
    if ((c.otherCollider && c.otherCollider->isWheel()) || (c.thisCollider && c.thisCollider->isWheel())) continue;
    sum += collision.relativeVelocity;
    // Kept in the car's own axes, so contacts gathered while the body turns still add up
    // consistently.
    sumImpactVelocity += transform().inverseTransformDirection(sum);
  }
}

void collisionSound::update() {
  if (idle_) return;
  if (masterMixer) {
    if (const std::string* group = masterMixer->firstMatchingGroup("collisions")) colAudio->outputGroup = *group;
  }
  const float now = world().time();
  if (now - lastTime >= interval) {
    localImpactVelocity = sumImpactVelocity;
    sumImpactVelocity = {};
    // Shifting the stored time varies the next gap: with 0.1 and 0.4 it moves by up to 0.04 s, so
    // samples come 0.06 to 0.14 s apart.
    lastTime = now + interval * Random::range(-intervalRand, intervalRand);
  } else {
    // Between samples the impact reads as zero, so one total starts at most one sound.
    localImpactVelocity = {};
  }
  impactSpeed = localImpactVelocity.magnitude();

  const std::vector<const AudioClip*>* clips = nullptr;
  if (middleDamage < impactSpeed && impactSpeed < greatDamage) {
    // Volume rises with the impact: with limits 20 and 100, an impact of 60 gives 0.4 + 40/80 =
    // 0.9.
    colAudio->volume = 0.4f + (impactSpeed - middleDamage) / (greatDamage - middleDamage);
    clips = &middleSound;
  } else if (impactSpeed > greatDamage) {
    colAudio->volume = 1.f;
    clips = &greatSound;
  } else {
    return;
  }
  colAudio->clip = pick(*clips);
  colAudio->play();
}

}  // namespace qz
