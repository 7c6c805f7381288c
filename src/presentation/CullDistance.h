#pragma once
// Per-layer draw distances of a gameplay camera: small props, far details and scenery stop
// being drawn well before the far plane.
#include "platform/engine/component.h"
#include "platform/reflect/reflect.h"

namespace qz {

class CullDistance : public Component {
 public:
  void onEnable() override;

  static void describe(TypeBuilder<CullDistance>& t);
};

}  // namespace qz
