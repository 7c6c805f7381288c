#pragma once
// A prop that rests until something hits it: its rigid body is put to sleep each time the prop
// becomes active, so stacked or placed props do not settle or drift on their own.
#include "platform/engine/component.h"
#include "platform/reflect/reflect.h"

namespace qz {

class VKSP_Prop : public Component {
 public:
  void onEnable() override;

  static void describe(TypeBuilder<VKSP_Prop>& t);
};

}  // namespace qz
