/*
 * Reads project settings, templates, scenes and resources from JSON under one root and turns them
 * into checked trees or typed records. Templates and resources are cached by name, refusals
 * included, so a changed file is not read again by the same library. A scene is prepared first and
 * built later, and its prepared tree is used up by one build. Preparing a tree can come back into
 * the library for other templates, which is why a template's entry exists, marked Loading, before
 * its file is checked. installSceneIo() connects all this to a world and should follow
 * loadProject().
 */
#include "platform/scene_io/asset_library.h"

#include <fmt/format.h>

#include <filesystem>

#include "platform/engine/game_object.h"
#include "platform/scene_io/json_file.h"
#include "platform/scene_io/plain_name.h"
#include "platform/scene_io/scene_tree.h"
#include "platform/services/log.h"

namespace qz {

using nlohmann::json;
using sceneio::PreparedTree;

namespace {

// Not owned: makeCurrent() sets it and the destructor of that same library clears it.
AssetLibrary* g_current = nullptr;

bool fileExists(const std::string& path) {
  std::error_code ec;
  return std::filesystem::is_regular_file(path, ec);
}

// The handle other code keeps for a template. It may be given out before the template has been
// checked, so build() has to cope with a tree that is not there.
class JsonTemplate : public TemplateAsset {
 public:
  JsonTemplate(std::string name, AssetLibrary& assets) : name_(std::move(name)), assets_(assets) {}
  const std::string& name() const override { return name_; }
  GameObject* build(World& world, Scene& scene, Transform* parent) const override {
    if (!tree) {
      Log::error("template '{}' cannot be copied: it was refused when loaded", name_);
      return nullptr;
    }
    // The tree is shared and const, so any number of copies can be built from it. The first root
    // stands for the copy.
    const std::vector<GameObject*> roots = sceneio::buildTree(world, scene, parent, *tree, assets_);
    return roots.empty() ? nullptr : roots.front();
  }

  // Null while the template is loading and for good if it is refused; loadTemplate() sets it just
  // before the state becomes Ready.
  std::shared_ptr<const PreparedTree> tree;

 private:
  std::string name_;
  AssetLibrary& assets_;
};

}  // namespace

// One per name asked for. It starts as Loading and moves once, to Ready or Failed; `error` is
// filled only for Failed.
struct AssetLibrary::TemplateEntry {
  enum class State { Loading, Ready, Failed };
  State state = State::Loading;
  std::unique_ptr<JsonTemplate> asset;
  std::string error;
};

// ---------------------------------------------------------------- library

AssetLibrary::AssetLibrary(std::string rootDir) : root_(std::move(rootDir)) { layers_.assign(32, ""); }

AssetLibrary::~AssetLibrary() {
  // Another library may have been made current since, and that one must stay.
  if (g_current == this) g_current = nullptr;
}

AssetLibrary* AssetLibrary::current() { return g_current; }
void AssetLibrary::makeCurrent() { g_current = this; }

// An unreadable file stops the load at once. A bad setting is logged and the rest are still read,
// so one run reports as many mistakes as it can; the result is then false, though the good
// settings have been stored.
bool AssetLibrary::loadProject() {
  const std::string file = "project.json";
  const std::string path = root_ + "/" + file;
  if (!fileExists(path)) {
    Log::error("{}: there are no project settings under {}", file, root_);
    return false;
  }
  json doc;
  std::string error;
  if (!readJsonFile(path, file, doc, error)) {
    Log::error("{}", error);
    return false;
  }
  if (!doc.is_object()) {
    Log::error("{}: expected an object of project settings", file);
    return false;
  }
  bool ok = true;
  // Fills a separate list and moves it to `out` only when every entry is a string, so a bad or
  // absent key leaves the previous value untouched.
  auto names = [&](const char* key, std::vector<std::string>& out, size_t limit) {
    const auto it = doc.find(key);
    if (it == doc.end()) return;
    if (!it->is_array() || it->size() > limit) {
      Log::error("{}: {}: expected an array of at most {} names", file, key, limit);
      ok = false;
      return;
    }
    std::vector<std::string> list;
    for (const json& v : *it) {
      if (!v.is_string()) {
        Log::error("{}: {}: expected names, found {}", file, key, briefJson(v));
        ok = false;
        return;
      }
      list.push_back(v.get<std::string>());
    }
    out = std::move(list);
  };
  names("scenes", scenes_, 1000);
  // Compares each pair once: for ["A", "B", "A"] it reports 'A' with indices 0 and 2.
  for (size_t i = 0; i < scenes_.size(); ++i)
    for (size_t j = i + 1; j < scenes_.size(); ++j)
      if (scenes_[i] == scenes_[j]) {
        Log::error("{}: scenes: '{}' is listed twice (build indices {} and {})", file, scenes_[i], i, j);
        ok = false;
      }
  names("layers", layers_, 32);
  // Pads a shorter list with unnamed layers: after 3 names, layers 3 to 31 are "". With exactly 32
  // entries, a layer index always fits the shift in layerMask().
  layers_.resize(32);
  names("tags", tags_, 1000);
  names("qualityLevels", qualityLevels_, 100);
  if (const auto it = doc.find("inputAxes"); it != doc.end()) {
    if (it->is_array()) {
      inputAxes_ = *it;
    } else {
      Log::error("{}: inputAxes: expected an array", file);
      ok = false;
    }
  }
  // A misspelt key only earns a warning and does not make the load fail.
  for (const auto& [key, unused] : doc.items())
    if (key != "scenes" && key != "layers" && key != "tags" && key != "qualityLevels" && key != "inputAxes")
      Log::warning("{}: unknown setting '{}' is ignored", file, key);
  return ok;
}

int AssetLibrary::layerFromName(std::string_view name) const {
  // Unnamed layers are stored as "", so without this test an empty name would match the first of
  // them.
  if (name.empty()) return -1;
  for (size_t i = 0; i < layers_.size(); ++i)
    if (layers_[i] == name) return int(i);
  return -1;
}

std::string AssetLibrary::layerName(int layer) const {
  return layer >= 0 && size_t(layer) < layers_.size() ? layers_[size_t(layer)] : std::string();
}

uint32_t AssetLibrary::layerMask(std::initializer_list<std::string_view> names) const {
  uint32_t mask = 0;
  // With names on layers 0 and 3 the mask is 1 | 8 = 9.
  for (std::string_view n : names)
    if (const int l = layerFromName(n); l >= 0) mask |= 1u << l;
  return mask;
}

bool AssetLibrary::isTag(std::string_view tag) const {
  if (tags_.empty() || tag == "Untagged") return true;
  for (const auto& t : tags_)
    if (t == tag) return true;
  return false;
}

// ---------------------------------------------------------------- templates

AssetLibrary::TemplateEntry& AssetLibrary::loadTemplate(std::string_view name) {
  const std::string key(name);
  // Returns the entry in whatever state it is, Loading included; callers must look at the state,
  // as that is how a template met inside itself is noticed.
  if (auto it = templates_.find(key); it != templates_.end()) return *it->second;
  // Entries never move (the map holds pointers), so loading nested templates is safe.
  TemplateEntry& e = *templates_.emplace(key, std::make_unique<TemplateEntry>()).first->second;
  // The handle is made before the file is read, so that findTemplate() can return it while the
  // objects are still being checked.
  e.asset = std::make_unique<JsonTemplate>(key, *this);
  const std::string file = "templates/" + key + ".json";
  const std::string path = root_ + "/" + file;
  auto doc = std::make_shared<json>();
  std::string error;
  // A name that is not plain counts as missing and never becomes part of a path that is opened.
  const JsonFileRead got = isPlainName(name) ? readJsonFileIfPresent(path, file, *doc, error) : JsonFileRead::Missing;
  if (got == JsonFileRead::Missing) {
    e.state = TemplateEntry::State::Failed;
    e.error = fmt::format("unknown template '{}' (there is no {})", key, file);
    return e;
  }
  auto tree = std::make_shared<PreparedTree>();
  tree->file = file;
  tree->document = doc;
  // metLoading_ only grows, so the names added by this check are those past the old size: with 2
  // before and 3 after, the tree gets the third.
  const size_t metBefore = metLoading_.size();
  const bool ok = got == JsonFileRead::Ok && sceneio::prepareObjects(*this, *doc, true, *tree, error, key);
  // Also what templates it holds met while they were checked.
  tree->metLoading.assign(metLoading_.begin() + std::ptrdiff_t(metBefore), metLoading_.end());
  // The asset's tree stays null here, so a handle given out during loading logs an error when it
  // is built.
  if (!ok) {
    e.state = TemplateEntry::State::Failed;
    e.error = fmt::format("template '{}' is refused: {}", key, error);
    return e;
  }
  e.asset->tree = tree;
  e.state = TemplateEntry::State::Ready;
  return e;
}

std::vector<std::string> AssetLibrary::templatesRead() const {
  std::vector<std::string> out;
  for (const auto& [name, entry] : templates_) out.push_back(name);
  return out;
}

std::shared_ptr<const PreparedTree> AssetLibrary::templateTree(std::string_view name, std::string& error) {
  TemplateEntry& e = loadTemplate(name);
  switch (e.state) {
    case TemplateEntry::State::Ready: return e.asset->tree;
    // Expanding an instance needs the finished tree. If preparing A asks for B's tree and
    // preparing B asks for A's, the last request finds A still Loading; without this case the two
    // would have no end.
    case TemplateEntry::State::Loading:
      error = fmt::format("template '{}' contains an instance of itself", name);
      return nullptr;
    case TemplateEntry::State::Failed: error = e.error; return nullptr;
  }
  return nullptr;
}

bool AssetLibrary::templateRefused(std::string_view name) const {
  // Only looks in the cache: a template never asked for gives false and is not loaded.
  const auto it = templates_.find(std::string(name));
  return it != templates_.end() && it->second->state == TemplateEntry::State::Failed;
}

const TemplateAsset* AssetLibrary::findTemplate(std::string_view name, std::string& error) {
  TemplateEntry& e = loadTemplate(name);
  // A template may name itself in a field (a spawner of its own kind): that only needs the handle.
  if (e.state == TemplateEntry::State::Loading) metLoading_.push_back(e.asset->name());
  // The stored message is returned on each request, though the file was read only once.
  if (e.state == TemplateEntry::State::Failed) {
    error = e.error;
    return nullptr;
  }
  return e.asset.get();
}

// Logs on every failed call, not just the first.
const TemplateAsset* AssetLibrary::templateAsset(std::string_view name) {
  std::string error;
  const TemplateAsset* t = findTemplate(name, error);
  if (!t) Log::error("{}", error);
  return t;
}

// ---------------------------------------------------------------- scenes

std::shared_ptr<PreparedTree> AssetLibrary::prepareScene(std::string_view name, std::string& error) {
  const std::string file = "scenes/" + std::string(name) + ".json";
  const std::string path = root_ + "/" + file;
  auto doc = std::make_shared<json>();
  const JsonFileRead got = isPlainName(name) ? readJsonFileIfPresent(path, file, *doc, error) : JsonFileRead::Missing;
  if (got == JsonFileRead::Missing) {
    error = fmt::format("{}: there is no scene '{}' under {}", file, name, root_);
    return nullptr;
  }
  // The reader has already put its message in `error`.
  if (got != JsonFileRead::Ok) return nullptr;
  if (!doc->is_object()) {
    error = fmt::format("{}: /: expected {{\"scene\": \"{}\", \"objects\": [...]}}", file, name);
    return nullptr;
  }
  for (const auto& [key, unused] : doc->items())
    if (key != "scene" && key != "objects") {
      error = fmt::format("{}: /: {}: unknown key of a scene file (scene, objects)", file, key);
      return nullptr;
    }
  const auto sceneName = doc->find("scene");
  if (sceneName == doc->end() || !sceneName->is_string() || sceneName->get_ref<const std::string&>() != name) {
    error = fmt::format("{}: /: scene: the file must be named after its scene: found {}, expected \"{}\"", file,
                        sceneName == doc->end() ? std::string("nothing") : briefJson(*sceneName), name);
    return nullptr;
  }
  // A scene without "objects" is valid and empty; this array stands in for the absent one.
  static const json kNoObjects = json::array();
  const auto objects = doc->find("objects");
  if (objects != doc->end() && !objects->is_array()) {
    error = fmt::format("{}: /: objects: expected an array of objects", file);
    return nullptr;
  }
  auto tree = std::make_shared<PreparedTree>();
  tree->file = file;
  // Shares ownership of the parsed document, which therefore lives at least as long as the tree.
  tree->document = doc;
  if (!sceneio::prepareObjects(*this, objects == doc->end() ? kNoObjects : *objects, false, *tree, error, {},
                               &tree->read))
    return nullptr;
  return tree;
}

JsonSceneSource::~JsonSceneSource() = default;

bool JsonSceneSource::prepare(const std::string& name) {
  std::string error;
  std::shared_ptr<PreparedTree> tree = assets_.prepareScene(name, error);
  if (!tree) {
    // A tree prepared earlier under this name is left in place when a later attempt fails.
    lastError_ = error;
    Log::error("{}", error);
    return false;
  }
  lastError_.clear();
  prepared_[name] = std::move(tree);
  return true;
}

// Uses the tree from prepare() if there is one, otherwise prepares it now. Either way the tree is
// taken out of the table, so the next build of this scene reads its file again.
bool JsonSceneSource::build(World& world, Scene& scene) {
  auto it = prepared_.find(scene.name());
  if (it == prepared_.end()) {
    if (!prepare(scene.name())) return false;
    it = prepared_.find(scene.name());
  }
  // Taken out before the erase, which destroys the entry; this pointer keeps the tree alive during
  // the build.
  const std::shared_ptr<PreparedTree> tree = std::move(it->second);
  prepared_.erase(it);
  // The `read` part is moved into the build, so unlike a template's tree this one cannot serve
  // twice.
  sceneio::buildTree(world, scene, nullptr, *tree, assets_, std::move(tree->read));
  return true;
}

// ---------------------------------------------------------------- resources

const void* AssetLibrary::loadResource(std::string_view name, std::string_view typeName, std::type_index type,
                                       ResourceReader read) {
  const std::string key(name);
  if (auto it = resources_.find(key); it != resources_.end()) {
    const ResourceEntry& e = it->second;
    // The type is compared only when a value exists: the stored pointer is untyped, and the caller
    // casts it to the type it asked for. A refused resource gives null for any type.
    if (e.value && e.type != type) {
      Log::error("resources/{}.json holds a {}, not a {}", key, componentTypeName(e.type), typeName);
      return nullptr;
    }
    return e.value.get();  // null for a refused resource, reported when it was first loaded
  }
  // Stored before reading, so each refusal below leaves an entry without a value and is not tried
  // again. The reference stays valid if the map grows, as unordered_map does not move its
  // elements.
  ResourceEntry& e = resources_[key];
  e.type = type;
  const std::string file = "resources/" + key + ".json";
  const std::string path = root_ + "/" + file;
  auto refuse = [&e](std::string error) -> const void* {
    e.error = std::move(error);
    Log::error("{}", e.error);
    return nullptr;
  };
  json doc;
  std::string error;
  const JsonFileRead got = isPlainName(name) ? readJsonFileIfPresent(path, file, doc, error) : JsonFileRead::Missing;
  if (got == JsonFileRead::Missing)
    return refuse(fmt::format("{}: there is no resource '{}' under {}", file, key, root_));
  if (got != JsonFileRead::Ok) return refuse(error);
  if (!doc.is_object()) return refuse(fmt::format("{}: expected {{\"type\": \"{}\", ...fields}}", file, typeName));
  const auto declared = doc.find("type");
  if (declared == doc.end() || !declared->is_string() || declared->get_ref<const std::string&>() != typeName)
    return refuse(fmt::format("{}: type: expected \"{}\", found {}", file, typeName,
                              declared == doc.end() ? std::string("nothing") : briefJson(*declared)));
  // "type" names the record and is not one of its fields, so it is taken out of a copy before the
  // fields are read.
  json body = doc;
  body.erase("type");
  FieldReader r(file, this);
  r.setField(typeName);
  std::shared_ptr<void> value = read(body, r);
  if (!value) return refuse(r.error());
  // A fixup is a reference left to be resolved against scene objects, and a resource belongs to no
  // scene. The value is dropped and the entry stays empty.
  if (!r.fixups().empty()) return refuse(r.fixups().front().where + ": a resource cannot refer to scene objects");
  e.value = std::move(value);
  return e.value.get();
}

// Returning nullptr_t lets Resources::load<T>() pass the result on as a null pointer to whichever
// T it was asked for.
std::nullptr_t Resources::noLibrary(std::string_view name) {
  Log::error("cannot load resource '{}': no asset library is installed", name);
  return nullptr;
}

// ---------------------------------------------------------------- wiring

void installSceneIo(World& world, AssetLibrary& assets) {
  // The world gets a pointer to the library's scene source and a cloner that refers to the
  // library, so the library must outlive the world's use of them. The build order is empty until
  // loadProject() has run.
  world.setSceneSource(&assets.sceneSource());
  world.setBuildOrder(assets.buildOrder());
  world.setCloner([&assets](World& w, const GameObject& original, Scene& scene, Transform* parent) {
    return copyObjectTree(w, original, scene, parent, &assets);
  });
  assets.makeCurrent();
}

}  // namespace qz
