#pragma once
// Textures: named pictures that materials show. The game only passes them around (the desktop
// renderer loads the image file), so any name yields a texture, made the first time it is asked
// for. Pointers stay valid for the life of the program.
#include <string>
#include <string_view>

#include "platform/reflect/field_codec.h"

namespace qz {

struct Texture {
  std::string name;
  std::string file;  // image file under assets/ ("textures/NAME.png" unless defined otherwise)
  int width = 0;     // 0 until the renderer has read the file
  int height = 0;
};

class Textures {
 public:
  // The texture of that name, made on first use; nullptr for an empty name.
  static const Texture* find(std::string_view name);
  // Sets where the named texture comes from; the pointer is the one find() returns.
  static const Texture* define(std::string_view name, std::string file, int width = 0, int height = 0);
};

// Scene files name a texture by its name; null means none.
template <>
struct FieldCodec<const Texture*> {
  static std::string typeName() { return "texture"; }
  static bool read(const Texture*& out, const nlohmann::json& value, FieldReader& reader);
  static void write(const Texture* const& value, nlohmann::json& out, FieldWriter& writer);
};

}  // namespace qz
