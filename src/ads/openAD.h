#pragma once
// A button that opens an outside page in the system browser.
#include <string>

#include "platform/engine/component.h"
#include "platform/reflect/reflect.h"

namespace qz {

class openAD : public Component {
 public:
  std::string adLink;

  void openLink();

  static void describe(TypeBuilder<openAD>& t);
};

}  // namespace qz
