/*
 * Keeps one table of sprites by name for the whole process and converts sprite pointers to and
 * from JSON names. Lookups, definitions and field reads all go through findOrMake, so a name may
 * be used before it is defined: the later definition fills in the same object that earlier callers
 * already point to.
 */
#include "platform/ui/sprite.h"

#include <nlohmann/json.hpp>

#include <map>
#include <memory>
#include <utility>

namespace qz {
namespace {

// Entries are not erased and each Sprite has its own allocation, which keeps handed-out pointers
// valid. std::less<> lets find take a string_view without building a string.
std::map<std::string, std::unique_ptr<Sprite>, std::less<>>& registry() {
  static std::map<std::string, std::unique_ptr<Sprite>, std::less<>> sprites;
  return sprites;
}

Sprite* findOrMake(std::string_view name) {
  auto& sprites = registry();
  auto it = sprites.find(name);
  if (it == sprites.end()) {
    auto s = std::make_unique<Sprite>();
    s->name = std::string(name);
    it = sprites.emplace(s->name, std::move(s)).first;
  }
  return it->second.get();
}

}  // namespace

const Sprite* Sprites::find(std::string_view name) { return name.empty() ? nullptr : findOrMake(name); }

const Sprite* Sprites::define(std::string_view name, std::string texture, Color color) {
  if (name.empty()) return nullptr;
  Sprite* s = findOrMake(name);
  s->texture = std::move(texture);
  s->color = color;
  return s;
}

const Sprite* Sprites::defineDrawn(std::string_view name, Color color, std::string icon, Color iconColor) {
  if (name.empty()) return nullptr;
  Sprite* s = findOrMake(name);
  // The name may have been defined with a texture or as a lamp before, so both are reset here.
  s->texture.clear();
  s->color = color;
  s->icon = std::move(icon);
  s->iconColor = iconColor;
  s->lamp = false;
  return s;
}

const Sprite* Sprites::defineLamp(std::string_view name, Color color, std::string icon) {
  // defineDrawn clears the lamp flag, so it has to be set afterwards. iconColor stays at its
  // default white.
  const Sprite* s = defineDrawn(name, color, std::move(icon));
  if (s) findOrMake(name)->lamp = true;
  return s;
}

}  // namespace qz

namespace qz {

bool FieldCodec<const Sprite*>::read(const Sprite*& out, const nlohmann::json& value, FieldReader& reader) {
  if (value.is_null()) {
    out = nullptr;
    return true;
  }
  // An empty name is reported as an error, because find would quietly turn it into nullptr; null
  // is the way to say no sprite.
  if (!value.is_string() || value.get_ref<const std::string&>().empty())
    return reader.expected("a sprite name or null", value);
  // An unknown name is not an error: find makes the sprite on the spot.
  out = Sprites::find(value.get_ref<const std::string&>());
  return true;
}

void FieldCodec<const Sprite*>::write(const Sprite* const& value, nlohmann::json& out, FieldWriter&) {
  out = value ? nlohmann::json(value->name) : nlohmann::json(nullptr);
}

}  // namespace qz
