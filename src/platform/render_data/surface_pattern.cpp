/*
 * Lists SurfacePattern's one field for reflection, under the key "kind".
 */
#include "platform/render_data/surface_pattern.h"

#include "platform/reflect/reflect.h"

namespace qz {

QZ_DESCRIBE(SurfacePattern) { t.field("kind", &SurfacePattern::kind); }

}  // namespace qz
