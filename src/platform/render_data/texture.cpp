/*
 * Keeps one table of textures for the whole program and reads and writes pointers into it by name.
 * find() and define() both go through findOrMake(), so either may come first and both give the
 * same pointer. Entries are never removed.
 */
#include "platform/render_data/texture.h"

#include <nlohmann/json.hpp>

#include <map>
#include <memory>

#include "platform/scene_io/plain_name.h"

namespace qz {
namespace {

std::map<std::string, std::unique_ptr<Texture>, std::less<>>& registry() {
  static std::map<std::string, std::unique_ptr<Texture>, std::less<>> textures;
  return textures;
}

Texture* findOrMake(std::string_view name) {
  auto& textures = registry();
  auto it = textures.find(name);
  if (it == textures.end()) {
    auto t = std::make_unique<Texture>();
    t->name = std::string(name);
    t->file = "textures/" + t->name + ".png";
    // The key is copied from t->name before t is moved from, because a pair initialises its first
    // member first.
    it = textures.emplace(t->name, std::move(t)).first;
  }
  return it->second.get();
}

}  // namespace

const Texture* Textures::find(std::string_view name) {
  // A name not yet defined becomes a file name under textures/.
  if (!registry().contains(name) && !isPlainName(name)) return nullptr;
  return findOrMake(name);
}

const Texture* Textures::define(std::string_view name, std::string file, int width, int height) {
  if (name.empty()) return nullptr;
  // Changes the entry in place, so pointers handed out earlier see the new file and size; omitting
  // the size resets it to 0.
  Texture* t = findOrMake(name);
  t->file = std::move(file);
  t->width = width;
  t->height = height;
  return t;
}

bool FieldCodec<const Texture*>::read(const Texture*& out, const nlohmann::json& value, FieldReader& reader) {
  if (value.is_null()) {
    out = nullptr;
    return true;
  }
  if (!value.is_string() || value.get_ref<const std::string&>().empty())
    return reader.expected("a texture name or null", value);
  out = Textures::find(value.get_ref<const std::string&>());
  if (!out) return reader.expected("a plain texture name (no folders)", value);
  return true;
}

void FieldCodec<const Texture*>::write(const Texture* const& value, nlohmann::json& out, FieldWriter&) {
  out = value ? nlohmann::json(value->name) : nlohmann::json(nullptr);
}

}  // namespace qz
