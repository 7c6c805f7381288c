#pragma once
// An icon: one glyph of the icon font (fonts-material-design-icons-iconfont, read from its
// install folder at run time), fitted into the element's rectangle and tinted by the colour.
// `icon` is a name the theme maps to a glyph ("coins" -> "monetization_on"), or a glyph name.
// Without the font package each icon is drawn as a generated stand-in, with one warning.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/ui/graphic.h"

namespace qz {

class Icon : public Graphic {
 public:
  std::string icon;
};

namespace icon_font {

// The font file, or empty when the package is missing (warned about once).
const std::string& file();
// The codepoint of a glyph name in the font's own name table; nothing when the name is unknown
// or the package is missing.
std::optional<uint32_t> codepoint(std::string_view glyph);
// The codepoint of an icon name through the installed theme.
std::optional<uint32_t> codepointOfIcon(std::string_view icon);

}  // namespace icon_font

}  // namespace qz
