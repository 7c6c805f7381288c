#pragma once
// A model read from a Debian data package (see services/asset_packages.h): the desktop renderer
// draws it in place of its object's own mesh renderer and of the `hides` objects, which stay the
// stand-in shapes when the package is missing. It is placed by the object's position and
// rotation (not its scale, which shapes the stand-in), fitted into `size` and centred on
// `offset`. Surfaces textured with `paintTexture` take the paint: the colour of the object's own
// material (what customization paints), else `paint`.
#include <string>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/ref.h"
#include "platform/math/color.h"
#include "platform/math/vector3.h"

namespace qz {

class PackagedModel : public Component {
 public:
  std::string package;       // "torcs-data"
  std::string path;          // inside the package's folder: "cars/car4-trb1/car4-trb1.acc"
  Vector3 size{1, 1, 1};     // metres along the object's axes
  bool keepProportions = true;  // one scale that fits the model inside `size`; else stretched to it
  Vector3 offset{};          // where the model's centre sits, in the object's axes (metres)
  Vector3 rotation{};        // turns the model (Euler degrees) before it is fitted
  // Texture file name of the painted surfaces: "" paints none, "livery" the texture named after
  // the model file (how torcs-data names a car's paintwork: car4-trb1.acc, car4-trb1.rgb).
  std::string paintTexture;
  Color paint = Color::white();
  float drawDistance = 0.f;  // metres from the camera beyond which it is not drawn (0: always)
  std::vector<Ref<GameObject>> hides;
};

}  // namespace qz
