#pragma once
// A light's flare follows the light: its brightness and colour scale with the light's intensity
// (the sun's flare dims with the sun, a flashing lamp's flare flashes with it).
#include "platform/engine/component.h"
#include "platform/engine/ref.h"
#include "platform/reflect/reflect.h"

namespace qz {

class Light;
class LensFlare;

class LensFlareBrightness : public Component {
 public:
  Ref<Light> _light;
  Ref<LensFlare> lensflare;
  float multiplier = 2.f;

  void start() override;
  void update() override;

  static void describe(TypeBuilder<LensFlareBrightness>& t);
};

// A flare that copies the brightness and colour of the flare above it.
class ChildFlare : public Component {
 public:
  Ref<LensFlare> flare;
  Ref<LensFlare> parentFlare;

  void start() override;
  void update() override;

  static void describe(TypeBuilder<ChildFlare>& t);
};

}  // namespace qz
