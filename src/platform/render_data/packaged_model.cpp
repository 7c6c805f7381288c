/*
 * Describes the fields of PackagedModel to the reflection layer by pairing names with members;
 * loading, fitting and drawing are not done here, and a new field needs its own entry.
 */
#include "platform/render_data/packaged_model.h"

#include "platform/reflect/reflect.h"

namespace qz {

QZ_DESCRIBE(PackagedModel) {
  t.field("package", &PackagedModel::package);
  t.field("path", &PackagedModel::path);
  t.field("size", &PackagedModel::size);
  t.field("keepProportions", &PackagedModel::keepProportions);
  t.field("offset", &PackagedModel::offset);
  t.field("rotation", &PackagedModel::rotation);
  t.field("paintTexture", &PackagedModel::paintTexture);
  t.field("paint", &PackagedModel::paint);
  t.field("drawDistance", &PackagedModel::drawDistance);
  t.field("hides", &PackagedModel::hides);
}

}  // namespace qz
