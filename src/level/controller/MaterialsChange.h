#pragma once
// Gameplay scenes: dresses one body mesh in the texture of the chosen driver character.
#include <vector>

#include "platform/engine/world.h"
#include "platform/reflect/reflect.h"
#include "platform/render_data/renderer.h"
#include "platform/render_data/texture.h"

namespace qz {

class MaterialsChange : public Component {
 public:
  Ref<SkinnedMeshRenderer> BusBodyMesh;
  std::vector<const Texture*> BusBodyTextures;  // by driver index

  void start() override;

  static void describe(TypeBuilder<MaterialsChange>& t);
};

}  // namespace qz
