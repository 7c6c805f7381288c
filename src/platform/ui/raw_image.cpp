/*
 * Registers RawImage with the shared graphic fields; texture is not among them.
 */
#include "platform/ui/raw_image.h"

#include "platform/reflect/reflect.h"

namespace qz {

QZ_DESCRIBE(RawImage) { RawImage::describe(t); }

void RawImage::describe(TypeBuilder<RawImage>& t) { describeGraphic(t); }

}  // namespace qz
