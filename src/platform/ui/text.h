/*
 * Declares a label as a Graphic that adds a string, a font size and one of nine anchors.
 */
#pragma once
// A text label.
#include <string>

#include "platform/reflect/field_codec.h"
#include "platform/ui/graphic.h"

namespace qz {

// The order is row by row and must stay so: alignIn() takes value % 3 as the column and value / 3
// as the row, so MiddleRight (5) gives column 2, row 1.
enum class TextAnchor {
  UpperLeft, UpperCenter, UpperRight,
  MiddleLeft, MiddleCenter, MiddleRight,
  LowerLeft, LowerCenter, LowerRight,
};
QZ_ENUM(TextAnchor, "UpperLeft", "UpperCenter", "UpperRight", "MiddleLeft", "MiddleCenter", "MiddleRight",
        "LowerLeft", "LowerCenter", "LowerRight");

class Text : public Graphic {
 public:
  std::string text;
  int fontSize = 14;
  TextAnchor alignment = TextAnchor::UpperLeft;
};

}  // namespace qz
