/*
 * Lists the fields of the light and flare components under the names scene files use. Those
 * strings are part of the file format, so renaming one means changing the scenes that set it.
 */
#include "platform/render_data/light.h"

#include "platform/reflect/reflect.h"

namespace qz {

QZ_DESCRIBE(Light) {
  t.field("lightType", &Light::type);  // "type" names the component in scene files
  t.field("color", &Light::color);
  t.field("intensity", &Light::intensity);
  t.field("range", &Light::range);
  t.field("spotAngle", &Light::spotAngle);
  t.field("shadows", &Light::shadows);
  t.field("shadowStrength", &Light::shadowStrength);
  t.field("cullingMask", &Light::cullingMask);
}

QZ_DESCRIBE(LensFlare) {
  t.field("flare", &LensFlare::flare);
  t.field("brightness", &LensFlare::brightness);
  t.field("color", &LensFlare::color);
  t.field("fadeSpeed", &LensFlare::fadeSpeed);
}

QZ_DESCRIBE(FlareLayer) {}

}  // namespace qz
