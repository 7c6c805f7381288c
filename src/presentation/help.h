#pragma once
// The test drive's key help in the corner of the screen; H hides it and shows it again.
#include "platform/engine/component.h"
#include "platform/reflect/reflect.h"

namespace qz {

class help : public Component {
 public:
  bool hide = false;

  void update() override;
  void onGUI() override;

  static void describe(TypeBuilder<help>& t);
};

}  // namespace qz
