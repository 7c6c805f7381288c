#pragma once
// Crash sounds of a car body: the impacts of its collisions (not its wheels' contacts, not its own
// parts) are gathered and sampled about every 0.1 s; a medium impact plays a medium crash louder
// the harder it was, a heavy one a heavy crash at full volume. The sound goes through the mixer's
// "collisions" group, so the game's sound switches apply.
#include <vector>

#include "platform/engine/component.h"
#include "platform/math/vector3.h"
#include "platform/reflect/reflect.h"

namespace qz {

class AudioMixer;
class AudioSource;
struct AudioClip;
struct Collision;

class collisionSound : public Component {
 public:
  AudioMixer* masterMixer = nullptr;
  std::vector<const AudioClip*> middleSound;
  std::vector<const AudioClip*> greatSound;
  AudioSource* colAudio = nullptr;
  float middleDamage = 20.f;
  float greatDamage = 100.f;
  float lastTime = 0.f;
  float interval = 0.1f;
  float intervalRand = 0.4f;
  float impactSpeed = 0.f;
  Vector3 sumImpactVelocity{};
  Vector3 localImpactVelocity{};

  void start() override;
  void update() override;
  void onCollisionEnter(const Collision& collision) override { ProcessContact(collision); }
  void onCollisionStay(const Collision& collision) override { ProcessContact(collision); }

  void ProcessContact(const Collision& collision);

  static void describe(TypeBuilder<collisionSound>& t);

 private:
  bool idle_ = false;  // no clips to play
};

}  // namespace qz
