#pragma once
// A sound source on a game object. It plays one clip at a time (play, stop, pause) plus any
// number of fire-and-forget one-shots on top. Playback runs in real time: the time scale does not
// slow it, the listener's global pause (AudioMixer::setPaused) holds it unless the source ignores
// the pause, and a non-looping clip ends by itself when its length has played.
//
// A source with playOnAwake starts its clip each time it becomes active and enabled; becoming
// inactive or disabled stops everything it plays. Sound reaches a device only in a world with an
// AudioSystem (audio_system.h); without one a source keeps its state but its clips never advance.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/engine/component.h"
#include "platform/math/vector3.h"

namespace qz {

struct AudioClip;
class AudioSystem;
using VoiceId = uint64_t;

class AudioSource : public Component {
 public:
  const AudioClip* clip = nullptr;
  float volume = 1.f;       // 0..1; values outside are clamped where they are heard
  float pitch = 1.f;        // playback rate, 0..3 (0 holds the clip still)
  bool loop = false;
  bool playOnAwake = true;
  float spatialBlend = 0.f;  // 0 flat, 1 fully positional
  bool ignoreListenerPause = false;
  std::string outputGroup;  // mixer group; empty for Master
  bool mute = false;

  ~AudioSource() override;

  void onEnable() override;
  void onDisable() override;

  // Starts `clip` from its beginning (restarting it when it already plays). Warns and does
  // nothing without a clip or while the source is inactive or disabled.
  void play();
  // Stops the clip and every one-shot.
  void stop();
  // Holds and resumes everything the source plays.
  void pause();
  void unPause();
  // Plays `oneShot` once over whatever the source plays, at volume * volumeScale; `clip` is left
  // as it is.
  void playOneShot(const AudioClip* oneShot, float volumeScale = 1.f);

  // True while the clip or a one-shot plays and the source is not paused by pause().
  bool isPlaying() const;
  bool isPaused() const { return paused_; }
  // Seconds into the clip.
  float time() const { return main_.time; }
  // What the listener hears of it: see AudioMixer::effectiveVolume.
  float effectiveVolume() const;

 private:
  friend class AudioSystem;

  struct Voice {
    VoiceId id = 0;
    const AudioClip* clip = nullptr;
    float time = 0.f;
    float volumeScale = 1.f;
    // Last state sent to the device, so only changes are sent.
    float sentVolume = 0.f;
    float sentPitch = 1.f;
    bool sentPaused = false;
    bool sentLoop = false;
    float sentBlend = 0.f;
    Vector3 sentPosition{};
  };

  void startClip();
  void stopVoices();
  bool heldStill() const;       // by pause() or the listener's pause
  float playbackRate() const;   // pitch as heard
  bool hasVoices() const { return playing_ || !oneShots_.empty(); }
  AudioSystem* system();        // of this source's world; nullptr when none

  bool playing_ = false;
  bool paused_ = false;
  Voice main_;
  std::vector<Voice> oneShots_;
  AudioSystem* system_ = nullptr;  // set while it has voices there (the system clears it)
};

}  // namespace qz
