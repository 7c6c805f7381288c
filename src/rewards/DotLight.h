#pragma once
// One light of the fortune wheel's rim; the wheel switches its picture between off and on.
#include "platform/engine/component.h"
#include "platform/engine/ref.h"
#include "platform/reflect/reflect.h"

namespace qz {

class PlaneSprite;

class DotLight : public Component {
 public:
  Ref<PlaneSprite> spRend;

  static void describe(TypeBuilder<DotLight>& t);
};

}  // namespace qz
