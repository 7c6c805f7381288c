/*
 * Keeps surface properties in maps keyed by shader property name, hands out one shared object per
 * material name, and moves materials to and from JSON. Changes made through the setters end in
 * touch(), which raises the version. The registry fills on demand: find() loads a file or settles
 * for a plain material, while define() writes into an entry that is already there. The codec sits
 * on top, turning a string into a shared material and an object into a private instance that
 * read() then overrides key by key.
 */
#include "platform/render_data/material.h"

#include <nlohmann/json.hpp>

#include <filesystem>

#include "platform/render_data/texture.h"
#include "platform/scene_io/json_file.h"
#include "platform/scene_io/asset_dir.h"
#include "platform/scene_io/plain_name.h"
#include "platform/services/log.h"

namespace qz {

using nlohmann::json;

// ---------------------------------------------------------------- Material

Material::Material(std::string name) : name_(std::move(name)) {
  // Both main entries exist from the start, so hasColor(kColor) and hasTexture(kMainTex) hold even
  // on an untouched material.
  colors_.emplace(std::string(kColor), Color::white());
  textures_.emplace(std::string(kMainTex), TextureSlot{});
}

// Leaves out version_, which starts again at 1: the count belongs to the object, not to its
// properties.
Material::Material(const Material& other)
    : name_(other.name_),
      shader_(other.shader_),
      sourceName_(other.sourceName_),
      colors_(other.colors_),
      floats_(other.floats_),
      textures_(other.textures_),
      renderQueue_(other.renderQueue_) {}

// The version is not taken over but raised by copyPropertiesFrom, so a reader that remembers this
// object's last number sees the change.
Material& Material::operator=(const Material& other) {
  if (this != &other) {
    name_ = other.name_;
    sourceName_ = other.sourceName_;
    copyPropertiesFrom(other);
  }
  return *this;
}

// Instancing "Body" gives "Body (Instance)" with source "Body"; instancing that result gives the
// same two names again, with no second suffix.
std::shared_ptr<Material> Material::instanceOf(const Material& source) {
  auto m = std::make_shared<Material>(source);
  // An instance of an instance still names the shared material it all started from.
  m->sourceName_ = source.isInstance() ? source.sourceName_ : source.name_;
  m->name_ = m->sourceName_ + " (Instance)";
  return m;
}

std::shared_ptr<Material> Material::instanceOfNew(std::string sourceName) {
  auto m = std::make_shared<Material>(sourceName);
  m->name_ = sourceName + " (Instance)";
  m->sourceName_ = std::move(sourceName);
  return m;
}

void Material::setName(std::string name) {
  name_ = std::move(name);
  touch();
}

void Material::setShader(std::string shader) {
  shader_ = std::move(shader);
  touch();
}

// Replaces the maps whole, so a property that `other` lacks disappears here too. Name and source
// stay, which lets a registered material take new contents without losing its place.
void Material::copyPropertiesFrom(const Material& other) {
  if (this == &other) return;
  shader_ = other.shader_;
  colors_ = other.colors_;
  floats_ = other.floats_;
  textures_ = other.textures_;
  renderQueue_ = other.renderQueue_;
  touch();
}

void Material::setColor(std::string_view property, Color c) {
  // The maps compare with std::less<>, so a string_view can be looked up as it is; a std::string
  // is made only for a new entry.
  auto it = colors_.find(property);
  if (it == colors_.end())
    colors_.emplace(std::string(property), c);
  else
    it->second = c;
  touch();
}

Color Material::getColor(std::string_view property) const {
  auto it = colors_.find(property);
  return it == colors_.end() ? Color::clear() : it->second;
}

bool Material::hasColor(std::string_view property) const { return colors_.find(property) != colors_.end(); }

void Material::setFloat(std::string_view property, float value) {
  auto it = floats_.find(property);
  if (it == floats_.end())
    floats_.emplace(std::string(property), value);
  else
    it->second = value;
  touch();
}

float Material::getFloat(std::string_view property) const {
  auto it = floats_.find(property);
  return it == floats_.end() ? 0.f : it->second;
}

bool Material::hasFloat(std::string_view property) const { return floats_.find(property) != floats_.end(); }

// Finds or creates the slot. It does not touch(), so callers do that after writing. The reference
// survives later insertions, as std::map nodes stay put.
Material::TextureSlot& Material::slot(std::string_view property) {
  auto it = textures_.find(property);
  if (it == textures_.end()) it = textures_.emplace(std::string(property), TextureSlot{}).first;
  return it->second;
}

void Material::setTexture(std::string_view property, const Texture* texture) {
  slot(property).texture = texture;
  touch();
}

const Texture* Material::getTexture(std::string_view property) const {
  auto it = textures_.find(property);
  return it == textures_.end() ? nullptr : it->second.texture;
}

void Material::setTextureOffset(std::string_view property, Vector2 offset) {
  slot(property).offset = offset;
  touch();
}

Vector2 Material::getTextureOffset(std::string_view property) const {
  auto it = textures_.find(property);
  return it == textures_.end() ? Vector2{0, 0} : it->second.offset;
}

void Material::setTextureScale(std::string_view property, Vector2 scale) {
  slot(property).scale = scale;
  touch();
}

Vector2 Material::getTextureScale(std::string_view property) const {
  auto it = textures_.find(property);
  return it == textures_.end() ? Vector2{1, 1} : it->second.scale;
}

// Asks whether a slot exists, not whether it holds a texture: setting just an offset or a scale is
// enough for true.
bool Material::hasTexture(std::string_view property) const { return textures_.find(property) != textures_.end(); }

bool Material::hasProperty(std::string_view property) const {
  return hasColor(property) || hasFloat(property) || hasTexture(property);
}

void Material::setRenderQueue(int queue) {
  renderQueue_ = queue;
  touch();
}

// ---------------------------------------------------------------- Materials

namespace {

std::string& rootDir() {
  static std::string dir = gameAssetDirectory() + "/materials";
  return dir;
}

std::map<std::string, std::shared_ptr<Material>, std::less<>>& registry() {
  static std::map<std::string, std::shared_ptr<Material>, std::less<>> materials;
  return materials;
}

bool readVector2(Vector2& out, const json& v, FieldReader& r) { return FieldCodec<Vector2>::read(out, v, r); }

// Makes the plain material first and returns it on each failing path, so the result is never null.
// The error_code overload of exists() reports trouble without throwing.
std::shared_ptr<Material> loadShared(std::string_view name) {
  auto m = std::make_shared<Material>(std::string(name));
  const std::string path = rootDir() + "/" + std::string(name) + ".json";
  std::error_code ec;
  // A name that is no plain file name is one made in code, never a path to read.
  if (!isPlainName(name) || !std::filesystem::exists(path, ec)) return m;  // made in code or by the renderer's defaults
  json doc;
  std::string error;
  if (!readJsonFile(path, "materials/" + std::string(name) + ".json", doc, error)) {
    Log::error("material '{}' is unreadable, using a plain white one: {}", name, error);
    return m;
  }
  FieldReader reader("materials/" + std::string(name) + ".json");
  // Read into a second object, since read() may fail after some keys are applied; the plain one
  // then stays plain.
  Material parsed{std::string(name)};
  if (!Materials::read(parsed, doc, reader)) {
    Log::error("material '{}' is refused, using a plain white one: {}", name, reader.error());
    return m;
  }
  m->copyPropertiesFrom(parsed);
  return m;
}

}  // namespace

std::shared_ptr<Material> Materials::find(std::string_view name) {
  if (name.empty()) return nullptr;
  auto& materials = registry();
  auto it = materials.find(name);
  // The plain material is stored just like a loaded one, so a bad file is logged once and a file
  // added later under that name is not picked up.
  if (it == materials.end()) it = materials.emplace(std::string(name), loadShared(name)).first;
  return it->second;
}

std::shared_ptr<Material> Materials::define(const Material& material) {
  if (material.name().empty()) {
    Log::error("a material made in code needs a name");
    return nullptr;
  }
  auto& materials = registry();
  auto it = materials.find(material.name());
  if (it == materials.end()) {
    // The copy drops its source name, so a material defined from an instance is registered as a
    // shared one, not as an instance.
    auto m = std::make_shared<Material>(material);
    m->sourceName_.clear();
    return materials.emplace(material.name(), std::move(m)).first->second;
  }
  // Copied into the existing object, not swapped for a new one: holders of the pointer see the new
  // properties and a higher version.
  it->second->copyPropertiesFrom(material);
  return it->second;
}

// Name and address must both match: a separate copy bearing a registered name is not shared.
bool Materials::isShared(const Material* m) {
  if (!m) return false;
  auto it = registry().find(m->name());
  return it != registry().end() && it->second.get() == m;
}

// Materials already registered stay as they are; the new folder counts for names not yet looked
// up.
void Materials::setRoot(std::string directory) { rootDir() = std::move(directory); }
const std::string& Materials::root() { return rootDir(); }

// Overrides only the keys present, so an instance keeps the rest from its source. Items come in
// sorted key order, as nlohmann::json stores them, so "color" is applied before "colors": given
// red in the first and blue for "_Color" in the second, blue stays. On false, earlier keys may
// already be applied; the callers here read into an object they can drop.
bool Materials::read(Material& out, const json& doc, FieldReader& r) {
  if (!doc.is_object()) return r.expected("a material description (an object)", doc);
  for (const auto& [key, value] : doc.items()) {
    FieldReader::Nest nest(r, std::string_view(key));
    if (key == "instanceOf") continue;  // taken by the codec
    if (key == "shader") {
      if (!value.is_string()) return r.expected("a shader name", value);
      out.shader_ = value.get<std::string>();
    } else if (key == "color") {
      Color c;
      if (!FieldCodec<Color>::read(c, value, r)) return false;
      out.colors_[std::string(Material::kColor)] = c;
    } else if (key == "mainTexture") {
      const Texture* t = nullptr;
      if (!FieldCodec<const Texture*>::read(t, value, r)) return false;
      out.slot(Material::kMainTex).texture = t;
    } else if (key == "mainTextureOffset") {
      if (!readVector2(out.slot(Material::kMainTex).offset, value, r)) return false;
    } else if (key == "mainTextureScale") {
      if (!readVector2(out.slot(Material::kMainTex).scale, value, r)) return false;
    } else if (key == "renderQueue") {
      if (!FieldCodec<int>::read(out.renderQueue_, value, r)) return false;
    } else if (key == "colors" || key == "floats" || key == "textures") {
      if (!value.is_object()) return r.expected("an object of named properties", value);
      for (const auto& [prop, v] : value.items()) {
        FieldReader::Nest inner(r, std::string_view(prop));
        if (key == "colors") {
          Color c;
          if (!FieldCodec<Color>::read(c, v, r)) return false;
          out.colors_[prop] = c;
        } else if (key == "floats") {
          float f = 0.f;
          if (!FieldCodec<float>::read(f, v, r)) return false;
          out.floats_[prop] = f;
        } else if (v.is_object()) {
          // {"texture": "Name", "offset": [x, y], "scale": [x, y]}
          Material::TextureSlot& s = out.slot(prop);
          // Parts not listed keep the slot's values, so {"offset": [0, 1]} moves an inherited
          // texture without replacing it.
          for (const auto& [part, pv] : v.items()) {
            FieldReader::Nest p(r, std::string_view(part));
            if (part == "texture") {
              if (!FieldCodec<const Texture*>::read(s.texture, pv, r)) return false;
            } else if (part == "offset") {
              if (!readVector2(s.offset, pv, r)) return false;
            } else if (part == "scale") {
              if (!readVector2(s.scale, pv, r)) return false;
            } else {
              return r.fail("unknown texture key '" + part + "' (texture, offset, scale)");
            }
          }
        } else {
          if (!FieldCodec<const Texture*>::read(out.slot(prop).texture, v, r)) return false;
        }
      }
    } else {
      return r.fail("unknown material key '" + key + "'");
    }
  }
  // The branches above write the fields directly, so this one step stands for all of them in the
  // version.
  out.touch();
  return true;
}

// The main colour and texture come out as "_Color" under colors and "_MainTex" under textures, not
// under their short keys. The material's name is left out; the codec adds instanceOf.
json Materials::write(const Material& m) {
  FieldWriter w;
  json out = json::object();
  out["shader"] = m.shader();
  out["renderQueue"] = m.renderQueue();
  json colors = json::object();
  for (const auto& [k, c] : m.colors()) FieldCodec<Color>::write(c, colors[k], w);
  out["colors"] = std::move(colors);
  json floats = json::object();
  for (const auto& [k, f] : m.floats()) floats[k] = f;
  out["floats"] = std::move(floats);
  json textures = json::object();
  for (const auto& [k, s] : m.textures()) {
    json t = json::object();
    FieldCodec<const Texture*>::write(s.texture, t["texture"], w);
    FieldCodec<Vector2>::write(s.offset, t["offset"], w);
    FieldCodec<Vector2>::write(s.scale, t["scale"], w);
    textures[k] = std::move(t);
  }
  out["textures"] = std::move(textures);
  return out;
}

// ---------------------------------------------------------------- codec

bool FieldCodec<std::shared_ptr<Material>>::read(std::shared_ptr<Material>& out, const json& value,
                                                 FieldReader& reader) {
  if (value.is_null()) {
    out = nullptr;
    return true;
  }
  if (value.is_string()) {
    if (!isPlainName(value.get_ref<const std::string&>()))
      return reader.expected("a plain material name (no folders) or null", value);
    out = Materials::find(value.get_ref<const std::string&>());
    return true;
  }
  if (!value.is_object()) return reader.expected("a material name, an inline material or null", value);
  std::shared_ptr<Material> m;
  if (auto it = value.find("instanceOf"); it != value.end()) {
    if (!it->is_string() || !isPlainName(it->get_ref<const std::string&>()))
      return reader.expected("the plain name of the shared material in instanceOf", *it);
    m = Material::instanceOf(*Materials::find(it->get_ref<const std::string&>()));
  } else {
    // An inline material without instanceOf starts from the white defaults and is called "Inline
    // (Instance)"; no material named "Inline" enters the registry.
    m = Material::instanceOfNew("Inline");
  }
  // `out` is assigned only once the whole description is read, so a failure here leaves the
  // caller's pointer alone.
  if (!Materials::read(*m, value, reader)) return false;
  out = std::move(m);
  return true;
}

void FieldCodec<std::shared_ptr<Material>>::write(const std::shared_ptr<Material>& value, json& out,
                                                  FieldWriter&) {
  if (!value) {
    out = nullptr;
  } else if (Materials::isShared(value.get())) {
    out = value->name();
  } else {
    out = Materials::write(*value);
    // An unshared material that is no instance gives its own name, which reads back as an instance
    // of that name with these properties laid over it.
    out["instanceOf"] = value->isInstance() ? value->sourceName() : value->name();
  }
}

}  // namespace qz
