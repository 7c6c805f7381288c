#pragma once
// The game's data files under one root directory:
//   project.json           build order of scenes, layer names, tags, quality levels, input axes
//   scenes/NAME.json       {"scene": "NAME", "objects": [object...]}
//   templates/NAME.json    one object (its tree is copied by World::instantiate); its top may
//                          declare "parameters": {"label": "Label:Text.text",
//                          "anchor": [".:RectLayout.anchorMin", ".:RectLayout.anchorMax"]}
//   resources/NAME.json    {"type": "RecordType", ...fields...} loaded by Resources::load<T>
//
// An object:
//   {"name": "Car", "tag"?: "Player", "layer"?: 3 or "Cars", "active"?: true,
//    "position"?: [x, y, z], "rotation"?: [euler x, y, z], "scale"?: [x, y, z],
//    "components"?: [{"type": "TypeName", "enabled"?: true, "field": value, ...}],
//    "children"?: [object...]}
// or a template instance:
//   {"template": "NAME", "name"?, "tag"?, "layer"?, "active"?, "position"?, "rotation"?, "scale"?,
//    "overrides"?: {"Child/Path": {"TypeName": {"field": value, "enabled"?: false},
//                                  "active"?, "tag"?, "layer"?, "position"?, "rotation"?, "scale"?,
//                                  "components"?: [...added], "children"?: [...added]}},
//    "components"?: [...added to its root], "children"?: [...added under its root],
//    "PARAMETER"?: value (sets every target of the template's parameter; an override wins)}
// ("" or "." in overrides is the instance's root). Field value forms: platform/reflect/field_codec.h.
// Values in overrides and parameters are read in the file that writes them: "/..." paths are its.
//
// A bad file is refused whole with one log line naming the file, the object path and the field.
#include <nlohmann/json.hpp>

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "platform/engine/world.h"
#include "platform/reflect/field_codec.h"
#include "platform/scene_io/asset_dir.h"

namespace qz {

namespace sceneio {
struct PreparedTree;
}
class AssetLibrary;

// World::setSceneSource: scenes from scenes/NAME.json.
class JsonSceneSource : public SceneSource {
 public:
  explicit JsonSceneSource(AssetLibrary& assets) : assets_(assets) {}
  ~JsonSceneSource() override;
  bool prepare(const std::string& name) override;
  bool build(World& world, Scene& scene) override;
  // The message of the last refusal ("" after a success).
  const std::string& lastError() const { return lastError_; }

 private:
  AssetLibrary& assets_;
  std::unordered_map<std::string, std::shared_ptr<sceneio::PreparedTree>> prepared_;
  std::string lastError_;
};

class AssetLibrary : public AssetSource {
 public:
  // Call loadProject() before use; until then there is no build order and no layer names.
  explicit AssetLibrary(std::string rootDir = gameAssetDirectory());
  ~AssetLibrary() override;
  AssetLibrary(const AssetLibrary&) = delete;
  AssetLibrary& operator=(const AssetLibrary&) = delete;

  // The library installSceneIo made current (Resources::load uses it); may be null.
  static AssetLibrary* current();
  void makeCurrent();

  const std::string& rootDir() const override { return root_; }

  // ---- project settings ----
  // Reads project.json; false (with a log line) when it is missing or malformed.
  bool loadProject();
  const std::vector<std::string>& buildOrder() const { return scenes_; }
  const std::vector<std::string>& layerNames() const { return layers_; }
  const std::vector<std::string>& tags() const { return tags_; }
  const std::vector<std::string>& qualityLevels() const { return qualityLevels_; }
  // Every template read so far (loaded or refused), for measuring what a load reads.
  std::vector<std::string> templatesRead() const;
  const nlohmann::json& inputAxes() const { return inputAxes_; }
  // -1 for a name that is not a layer.
  int layerFromName(std::string_view name) const;
  // "" for an unnamed or out-of-range layer.
  std::string layerName(int layer) const;
  // Bit mask of the named layers (unknown names add nothing).
  uint32_t layerMask(std::initializer_list<std::string_view> names) const;
  // "Untagged" and the project's tags; any tag when the project lists none.
  bool isTag(std::string_view tag) const;

  // ---- templates ----
  // Cached by name; nullptr (with a log line) when missing or refused.
  const TemplateAsset* templateAsset(std::string_view name);
  const TemplateAsset* findTemplate(std::string_view name, std::string& error) override;
  // The checked tree of a template, for expanding instances; null with `error` set.
  std::shared_ptr<const sceneio::PreparedTree> templateTree(std::string_view name, std::string& error);
  // Read and refused (not merely still loading).
  bool templateRefused(std::string_view name) const;

  // ---- scenes ----
  JsonSceneSource& sceneSource() { return sceneSource_; }
  // Reads and checks scenes/NAME.json without building it; null with `error` set.
  std::shared_ptr<sceneio::PreparedTree> prepareScene(std::string_view name, std::string& error);

  // ---- resources ----
  // Cached by name (refusals too, so a bad file is reported once); nullptr with a log line.
  template <class T>
  const T* resource(std::string_view name) {
    static_assert(DescribedRecord<T>, "resources are plain records described with QZ_RECORD");
    const void* p = loadResource(name, recordName<T>(), typeid(T),
                                 [](const nlohmann::json& body, FieldReader& r) -> std::shared_ptr<void> {
                                   auto value = std::make_shared<T>();
                                   if (!FieldCodec<T>::read(*value, body, r)) return nullptr;
                                   return value;
                                 });
    return static_cast<const T*>(p);
  }

 private:
  struct TemplateEntry;
  struct ResourceEntry {
    std::type_index type = typeid(void);
    std::shared_ptr<void> value;
    std::string error;
  };
  using ResourceReader = std::shared_ptr<void> (*)(const nlohmann::json&, FieldReader&);

  TemplateEntry& loadTemplate(std::string_view name);
  const void* loadResource(std::string_view name, std::string_view typeName, std::type_index type,
                           ResourceReader read);

  std::string root_;
  std::vector<std::string> scenes_, layers_, tags_, qualityLevels_;
  nlohmann::json inputAxes_ = nlohmann::json::array();
  std::unordered_map<std::string, std::unique_ptr<TemplateEntry>> templates_;
  std::vector<std::string> metLoading_;  // templates named by a value while they were still loading
  std::unordered_map<std::string, ResourceEntry> resources_;
  JsonSceneSource sceneSource_{*this};
};

// Configuration resources by name, from the current library: Resources::load<Settings>("Settings").
class Resources {
 public:
  template <class T>
  static const T* load(std::string_view name) {
    AssetLibrary* lib = AssetLibrary::current();
    if (!lib) return noLibrary(name);
    return lib->resource<T>(name);
  }

 private:
  static std::nullptr_t noLibrary(std::string_view name);
};

// Wires the scene files into a world: scene source, build order and the copier of live objects;
// makes the library current.
void installSceneIo(World& world, AssetLibrary& assets);

// World::setCloner: copies a live object tree field by field. References into the copied tree
// point at the copy's objects; references outside it keep pointing at the originals.
GameObject* copyObjectTree(World& world, const GameObject& original, Scene& scene, Transform* parent,
                           AssetSource* assets);

struct DumpOptions {
  // Also each object's tag, layer and local transform, and every field of every component in
  // scene-file form (references as paths), one line each: enough to compare two loads of a scene.
  bool fields = false;
};

// Every object of every loaded scene (persistent scene last, marked), one line each, indented by
// depth: path, active flags (self / hierarchy), then its components with their enabled flags.
std::string dumpScene(const World& world, const DumpOptions& options = {});

}  // namespace qz
