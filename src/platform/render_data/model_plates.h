#pragma once
// Number plates of the packaged car models (resource "ModelPlates"): where a model's livery
// texture holds its plate, which carries the package's own name, and the game's own plate that
// is painted over it when the model loads.
#include <string>
#include <string_view>
#include <vector>

#include "platform/math/rect.h"
#include "platform/reflect/field_codec.h"

namespace qz {

struct ModelPlate {
  std::string path;    // the model, as PackagedModel names it ("cars/car4-trb1/car4-trb1.acc")
  Rect area;           // the plate in its livery, in fractions of the picture from its top left
  bool turned = false; // the plate's text runs down the picture (letters turned a quarter right)
  std::string text;    // "QZ 104": capitals Q and Z, digits, spaces and dashes
};
QZ_RECORD(ModelPlate) {
  r.field("path", &ModelPlate::path);
  r.field("area", &ModelPlate::area);
  r.field("turned", &ModelPlate::turned);
  r.field("text", &ModelPlate::text);
}

struct ModelPlateTable {
  static constexpr std::string_view kResourceName = "ModelPlates";
  std::vector<ModelPlate> plates;

  const ModelPlate* find(std::string_view path) const;
};
QZ_RECORD(ModelPlateTable) { r.field("plates", &ModelPlateTable::plates); }

// Paints `plate` into a picture of `width` x `height` RGBA pixels stored bottom row first: a
// light plate with a dark rim and the text as large as fits.
void paintPlate(const ModelPlate& plate, int width, int height, std::vector<uint8_t>& rgba);

}  // namespace qz
