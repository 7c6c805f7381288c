#pragma once
// Where the player's ears are: the first active and enabled listener (usually on the camera)
// sets the device's listener pose each frame. Positional sources are heard relative to it.
#include "platform/engine/component.h"

namespace qz {

class AudioListener : public Component {
 public:
  ~AudioListener() override;

  void onEnable() override;
  void onDisable() override;

  // The first enabled listener of `world`, or nullptr.
  static AudioListener* first(const World& world);
};

}  // namespace qz
