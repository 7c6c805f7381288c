#pragma once
// A plain clip player for objects that need no state machine (a HUD label's bounce, a light's
// spin): it plays one named clip at a time from its start; a non-looping clip stops by itself
// once its length has played. Time advances in the AnimationSystem's pass, in scaled game time
// unless `unscaledTime` is set.
#include <string>
#include <string_view>
#include <vector>

#include "platform/anim/animation_clip.h"
#include "platform/engine/component.h"

namespace qz {

class World;

class Animation : public Component {
 public:
  // ---- scene-configured ----
  AnimationClip clip;                // the default clip
  std::vector<AnimationClip> clips;  // others it can play by name
  bool playAutomatically = true;     // start `clip` each time it becomes active
  bool unscaledTime = false;

  ~Animation() override;

  void onEnable() override;
  void onDisable() override;  // stops what plays

  // Starts the default clip / the named clip from its beginning, restarting it when it already
  // plays. False (with a log line) for an unknown name or while inactive.
  bool play();
  bool play(std::string_view name);
  void playByName(const std::string& name) { play(name); }
  void stop();

  bool isPlaying() const { return playing_ != nullptr; }
  bool isPlaying(std::string_view name) const { return playing_ && playing_->name == name; }
  // The clip that plays (nullptr when none) and the seconds it has played.
  const AnimationClip* playingClip() const { return playing_; }
  float time() const { return time_; }

  // Advances play by `dt` seconds (the AnimationSystem calls it).
  void advance(float dt);

 private:
  const AnimationClip* findClip(std::string_view name) const;
  bool start(const AnimationClip* c);

  const AnimationClip* playing_ = nullptr;  // points into `clip` or `clips`
  float time_ = 0.f;
  const World* trackedIn_ = nullptr;
};

}  // namespace qz
