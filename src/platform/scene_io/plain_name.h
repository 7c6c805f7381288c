#pragma once
// Asset names (scenes, templates, resources, clips, meshes, textures, materials) become file
// names under their folder; a name that could reach outside it is refused wherever one is read.
#include <string_view>

namespace qz {

inline bool isPlainName(std::string_view name) {
  return !name.empty() && name.find('/') == std::string_view::npos && name.find('\\') == std::string_view::npos &&
         name.find('\0') == std::string_view::npos && name != "." && name != "..";
}

}  // namespace qz
