#pragma once
// A picture that arrived at run time (a download), tinted by the colour; without one it draws
// nothing. Scenes place the widget; code hands it the picture.
#include <memory>

#include "platform/services/picture.h"
#include "platform/ui/graphic.h"

namespace qz {

class RawImage : public Graphic {
 public:
  std::shared_ptr<const Picture> texture;

  static void describe(TypeBuilder<RawImage>& t);
};

}  // namespace qz
