#pragma once
// The intro music player. The first one made survives every scene load (a copy arriving with a
// later scene destroys itself), keeps playing through the global audio pause, and applies the
// stored master and music volumes at start and whenever the options change.
#include "platform/audio/audio_source.h"
#include "platform/engine/world.h"
#include "platform/reflect/reflect.h"

namespace qz {

class OBN_Watermark : public Component {
 public:
  static inline Ref<OBN_Watermark> instance;
  static constexpr float kIntroDelay = 1.f;

  float masterVolume = 1.f;  // last applied
  float musicVolume = 1.f;   // last applied
  float maxVolume = 1.f;     // music volume at full slider

  void start() override;
  void onEnable() override;
  void onDisable() override;
  void onDestroy() override;

  void Check();

  static void describe(TypeBuilder<OBN_Watermark>& t);

 private:
  Routine StartMusic();

  Ref<AudioSource> source_;
  Subscription subscription_ = 0;
};

}  // namespace qz
