/*
 * Registers the label's string, font size and alignment with reflection, after the fields of its
 * Graphic base.
 */
#include "platform/ui/text.h"

#include "platform/reflect/reflect.h"

namespace qz {

QZ_DESCRIBE(Text) {
  Graphic::describeGraphic(t);
  t.field("text", &Text::text);
  t.field("fontSize", &Text::fontSize);
  t.field("alignment", &Text::alignment);
}

}  // namespace qz
