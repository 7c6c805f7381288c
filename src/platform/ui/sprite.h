#pragma once
// Sprites: named pictures that images show. A sprite is data for the renderer (a texture file
// or a plain colour); the game only passes them around, so any name yields a sprite, made the
// first time it is asked for. Pointers stay valid for the life of the program.
#include <string>
#include <string_view>

#include "platform/math/color.h"
#include "platform/reflect/field_codec.h"

namespace qz {

struct Sprite {
  std::string name;
  std::string texture;  // image file under assets/, empty for a plain colour
  Color color = Color::white();
  // A drawn picture instead of a texture: a disc of `color` with this icon (icon.h) on it in
  // `iconColor`, both tinted by the image's colour; or, for a lamp, the image's colour lights
  // the icon and the disc keeps its own.
  std::string icon;
  Color iconColor = Color::white();
  bool lamp = false;
};

class Sprites {
 public:
  // The sprite of that name, made on first use; nullptr for an empty name.
  static const Sprite* find(std::string_view name);
  // Sets what the named sprite shows (asset loading); the pointer is the one find() returns.
  static const Sprite* define(std::string_view name, std::string texture, Color color = Color::white());
  // A drawn picture: a disc of `color` with `icon` on it in `iconColor`.
  static const Sprite* defineDrawn(std::string_view name, Color color, std::string icon,
                                   Color iconColor = Color::white());
  // A lamp: `icon` lit in the image's colour on a disc of `color`.
  static const Sprite* defineLamp(std::string_view name, Color color, std::string icon);
};

// Scene files name a sprite by its name; null means no sprite.
template <>
struct FieldCodec<const Sprite*> {
  static std::string typeName() { return "sprite"; }
  static bool read(const Sprite*& out, const nlohmann::json& value, FieldReader& reader);
  static void write(const Sprite* const& value, nlohmann::json& out, FieldWriter& writer);
};

}  // namespace qz
