/*
 * Makes the light's sprite reference available to reflection under its field name.
 */
#include "rewards/DotLight.h"

#include "platform/ui/plane_view.h"

namespace qz {

QZ_DESCRIBE(DotLight) { DotLight::describe(t); }

void DotLight::describe(TypeBuilder<DotLight>& t) { t.field("spRend", &DotLight::spRend); }

}  // namespace qz
