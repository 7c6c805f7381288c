#pragma once
// Materials: how a surface is drawn (shader name, colours, textures with offset and scale,
// numbers, render queue), as data the desktop renderer reads.
//
// Named materials are shared: Materials::find("Body") hands every caller the same object, so
// painting it repaints every renderer that uses it. A renderer can also take an instance of its
// material (Renderer::material()), a private copy that leaves the shared one as it is.
//
// Material files live in materials/NAME.json (all keys optional):
//   {"shader": "Standard", "color": [1, 0, 0], "mainTexture": "Road", "mainTextureOffset": [0, 0],
//    "mainTextureScale": [1, 1], "renderQueue": 2000, "colors": {"_TintColor": [1, 1, 1, 0.5]},
//    "floats": {"_Glossiness": 0.2}, "textures": {"_BumpMap": "RoadNormals"}}
// Scene fields name a material ("Body"), or give one inline: the same keys plus "instanceOf",
// the shared material it starts from (that is how instances are copied with their objects).
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "platform/math/color.h"
#include "platform/math/vector2.h"
#include "platform/reflect/field_codec.h"

namespace qz {

struct Texture;

class Material {
 public:
  // Property names the common shaders use.
  static constexpr std::string_view kColor = "_Color";
  static constexpr std::string_view kMainTex = "_MainTex";

  explicit Material(std::string name = "Default");
  Material(const Material& other);
  Material& operator=(const Material& other);

  // A private copy of `source`, named "NAME (Instance)".
  static std::shared_ptr<Material> instanceOf(const Material& source);
  // What instanceOf(Material(sourceName)) gives, without making that material first.
  static std::shared_ptr<Material> instanceOfNew(std::string sourceName);

  const std::string& name() const { return name_; }
  void setName(std::string name);
  const std::string& shader() const { return shader_; }
  void setShader(std::string shader);
  bool isInstance() const { return !sourceName_.empty(); }
  // The shared material an instance was copied from ("" for a shared one).
  const std::string& sourceName() const { return sourceName_; }

  // ---- the main colour, texture and its placement ----
  Color color() const { return getColor(kColor); }
  void setColor(Color c) { setColor(kColor, c); }
  const Texture* mainTexture() const { return getTexture(kMainTex); }
  void setMainTexture(const Texture* t) { setTexture(kMainTex, t); }
  Vector2 mainTextureOffset() const { return getTextureOffset(kMainTex); }
  void setMainTextureOffset(Vector2 offset) { setTextureOffset(kMainTex, offset); }
  Vector2 mainTextureScale() const { return getTextureScale(kMainTex); }
  void setMainTextureScale(Vector2 scale) { setTextureScale(kMainTex, scale); }

  // ---- named properties ("_TintColor", "_EmissionColor", "_Glossiness", "_BumpMap"...) ----
  // Reading a property that was never set gives clear (colours), 0 (numbers), none (textures),
  // (0, 0) offset and (1, 1) scale.
  void setColor(std::string_view property, Color c);
  Color getColor(std::string_view property) const;
  bool hasColor(std::string_view property) const;
  void setFloat(std::string_view property, float value);
  float getFloat(std::string_view property) const;
  bool hasFloat(std::string_view property) const;
  void setTexture(std::string_view property, const Texture* texture);
  const Texture* getTexture(std::string_view property) const;
  void setTextureOffset(std::string_view property, Vector2 offset);
  Vector2 getTextureOffset(std::string_view property) const;
  void setTextureScale(std::string_view property, Vector2 scale);
  Vector2 getTextureScale(std::string_view property) const;
  bool hasTexture(std::string_view property) const;
  bool hasProperty(std::string_view property) const;

  // Lower queues draw first; 2000 is opaque geometry, 3000 transparent.
  int renderQueue() const { return renderQueue_; }
  void setRenderQueue(int queue);

  // Takes every property (not the name) of `other`.
  void copyPropertiesFrom(const Material& other);

  // Grows by one with every change, so the renderer re-reads only what changed.
  uint64_t version() const { return version_; }

  struct TextureSlot {
    const Texture* texture = nullptr;
    Vector2 offset{0, 0};
    Vector2 scale{1, 1};
  };
  const std::map<std::string, Color, std::less<>>& colors() const { return colors_; }
  const std::map<std::string, float, std::less<>>& floats() const { return floats_; }
  const std::map<std::string, TextureSlot, std::less<>>& textures() const { return textures_; }

 private:
  friend class Materials;
  TextureSlot& slot(std::string_view property);
  void touch() { ++version_; }

  std::string name_;
  std::string shader_ = "Standard";
  std::string sourceName_;
  std::map<std::string, Color, std::less<>> colors_;
  std::map<std::string, float, std::less<>> floats_;
  std::map<std::string, TextureSlot, std::less<>> textures_;
  int renderQueue_ = 2000;
  uint64_t version_ = 1;
};

class Materials {
 public:
  // The shared material of that name: loaded from <root>/NAME.json on first use, or a default
  // white one when there is no such file (a malformed file is reported once and also gives the
  // default). nullptr for an empty name. The object lives for the whole program.
  static std::shared_ptr<Material> find(std::string_view name);
  // Sets the shared material of that name to `material`'s properties (materials made in code);
  // handles given out before keep pointing at it.
  static std::shared_ptr<Material> define(const Material& material);
  // True when `m` is the registered shared material of its name.
  static bool isShared(const Material* m);

  // Reads the keys of a material description onto `out`; false (with the reader's error set).
  static bool read(Material& out, const nlohmann::json& doc, FieldReader& reader);
  // The description of `m` (every property), as read() takes it back.
  static nlohmann::json write(const Material& m);

  // Where material files are read from; the game's asset folder + "/materials" by default.
  static void setRoot(std::string directory);
  static const std::string& root();
};

// Scene files: a name, an inline description (see the top of this file) or null.
template <>
struct FieldCodec<std::shared_ptr<Material>> {
  static std::string typeName() { return "Material"; }
  static bool read(std::shared_ptr<Material>& out, const nlohmann::json& value, FieldReader& reader);
  static void write(const std::shared_ptr<Material>& value, nlohmann::json& out, FieldWriter& writer);
};

}  // namespace qz
