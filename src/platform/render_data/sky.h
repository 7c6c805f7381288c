#pragma once
// How the sky looks behind a scene's cameras (those that clear to the skybox): a gradient from
// the horizon to the zenith, the sun (or at night the moon and stars) where the first
// directional light comes from, and distance fog in the horizon's colour so far things melt into
// it. At night the sun light is dimmed to moonlight and lit windows show on the buildings.
// Without a Sky a camera's sky is a gentle gradient made from its background colour.
#include "platform/engine/component.h"
#include "platform/math/color.h"

namespace qz {

class Sky : public Component {
 public:
  Color zenith{0.22f, 0.42f, 0.78f, 1.f};
  Color horizon{0.72f, 0.82f, 0.92f, 1.f};
  Color ground{0.42f, 0.44f, 0.42f, 1.f};  // below the horizon, where the world has no ground
  float sunSize = 1.2f;                    // degrees across
  float fogStart = 120.f;                  // metres; fog 0 up to here
  float fogEnd = 650.f;                    // all horizon from here (0: no fog)
  bool night = false;

  static Sky* current();  // the first active one in the current world; null if none
};

}  // namespace qz
