#pragma once
// What the desktop renderer paints on a box in place of its plain colour, in the box's own
// metres: asphalt with lane markings, edge lines and, where other roads cross it, zebra
// crossings and stop lines; a façade with a window per bay and floor (lit at night); a
// chequered finish line. Boxes on the "Road" layer are asphalt without being told.
#include "platform/engine/component.h"
#include "platform/reflect/field_codec.h"

namespace qz {

enum class SurfaceKind { Plain, Asphalt, Facade, FinishLine };
QZ_ENUM(SurfaceKind, "Plain", "Asphalt", "Facade", "FinishLine");

class SurfacePattern : public Component {
 public:
  SurfaceKind kind = SurfaceKind::Plain;
};

}  // namespace qz
