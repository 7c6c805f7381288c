/*
 * Registers the fields of an image under their scene names; fillAmount is bound to the raw private
 * member, bypassing the setter, so the getter clamps what was loaded.
 */
#include "platform/ui/image.h"

#include "platform/reflect/reflect.h"

namespace qz {

QZ_DESCRIBE(Image) { Image::describe(t); }

void Image::describe(TypeBuilder<Image>& t) {
  describeGraphic(t);
  t.field("sprite", &Image::sprite);
  // "type" names the component itself in scene files.
  t.field("imageType", &Image::type);
  t.field("fillMethod", &Image::fillMethod);
  t.field("fillOrigin", &Image::fillOrigin);
  t.field("fillClockwise", &Image::fillClockwise);
  t.field("preserveAspect", &Image::preserveAspect);
  t.field("fillAmount", &Image::fillAmount_);
}

}  // namespace qz
