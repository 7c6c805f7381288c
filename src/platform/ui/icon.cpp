/*
 * Looks up glyph codepoints in the name table of the installed icon font. The first lookup loads
 * the table into a map that is kept until the process ends, and later ones search that map. Theme
 * names are first turned into glyph names by the current theme, so both kinds of lookup end in the
 * same search.
 */
#include "platform/ui/icon.h"

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>

#include "platform/reflect/reflect.h"
#include "platform/services/log.h"
#include "platform/ui/theme.h"

namespace qz {

QZ_DESCRIBE(Icon) {
  Graphic::describeGraphic(t);
  t.field("icon", &Icon::icon);
}

namespace icon_font {
namespace {

constexpr const char* kFontFile = "/usr/share/fonts/truetype/material-design-icons-iconfont/MaterialIcons-Regular.ttf";
// The package's own name table: "name": hex, one per line.
constexpr const char* kNameTable = "/usr/share/fonts-material-design-icons-iconfont/scss/_variables.scss";

struct Font {
  std::string file;
  std::map<std::string, uint32_t, std::less<>> glyphs;
};

const Font& font() {
  static const Font f = [] {
    Font out;
    std::ifstream table(kNameTable);
    // Either file missing leaves both the path and the map empty, so a codepoint is never offered
    // without a font to draw it.
    if (!std::filesystem::exists(kFontFile) || !table) {
      Log::warning("icon font not found ({}; package fonts-material-design-icons-iconfont): icons are drawn as "
                   "lettered stand-ins",
                   kFontFile);
      return out;
    }
    out.file = kFontFile;
    // A line such as "home": e88a yields the key home and the value 0xe88a; lines of another shape
    // are skipped.
    const std::regex entry(R"re(^\s*"([a-z0-9_]+)"\s*:\s*([0-9a-fA-F]+))re");
    std::string line;
    std::smatch m;
    while (std::getline(table, line))
      if (std::regex_search(line, m, entry)) out.glyphs[m[1].str()] = uint32_t(std::stoul(m[2].str(), nullptr, 16));
    return out;
  }();
  return f;
}

}  // namespace

const std::string& file() { return font().file; }

std::optional<uint32_t> codepoint(std::string_view glyph) {
  const auto& glyphs = font().glyphs;
  auto it = glyphs.find(glyph);
  if (it == glyphs.end()) return std::nullopt;
  return it->second;
}

std::optional<uint32_t> codepointOfIcon(std::string_view icon) { return codepoint(Theme::current().glyphOf(icon)); }

}  // namespace icon_font
}  // namespace qz
