#pragma once
// Lettering painted out of the packaged liveries (resource "LiveryCovers"): the package's web
// addresses and names on the bodywork. Each cover is a box of a livery and the colour of the
// letters in it; the letters are filled in from the paint around them when the model loads.
#include <string>
#include <string_view>
#include <vector>

#include "platform/math/color.h"
#include "platform/math/rect.h"
#include "platform/reflect/field_codec.h"

namespace qz {

struct LiveryCover {
  Rect area;          // in fractions of the picture from its top left
  Color ink;          // the letters' colour
  bool rows = false;  // fill along the rows only (letters across stripes that run sideways)
};
QZ_RECORD(LiveryCover) {
  r.field("area", &LiveryCover::area);
  r.field("ink", &LiveryCover::ink);
  r.field("rows", &LiveryCover::rows);
}

struct LiveryCovers {
  std::string path;  // the model, as PackagedModel names it ("cars/car4-trb1/car4-trb1.acc")
  std::vector<LiveryCover> covers;
};
QZ_RECORD(LiveryCovers) {
  r.field("path", &LiveryCovers::path);
  r.field("covers", &LiveryCovers::covers);
}

struct LiveryCoverTable {
  static constexpr std::string_view kResourceName = "LiveryCovers";
  std::vector<LiveryCovers> models;

  const LiveryCovers* find(std::string_view path) const;
};
QZ_RECORD(LiveryCoverTable) { r.field("models", &LiveryCoverTable::models); }

// Paints the letters of `cover` out of a picture of `width` x `height` RGBA pixels stored bottom
// row first. A pixel is a letter's when it is near the ink, or lies between the ink and the
// cover's paper (the commonest colour on its rim: the letters' soft edges); those pixels and
// their neighbours are filled from the outside in with the mean of the filled pixels next to
// them. Alpha is kept.
void paintCover(const LiveryCover& cover, int width, int height, std::vector<uint8_t>& rgba);

}  // namespace qz
