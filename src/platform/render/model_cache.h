#pragma once
// Models read from the data packages (AC3D files through assimp; their SGI or PNG textures),
// loaded once each and kept for the life of the renderer. Parts are grouped by texture and by
// whether their texels are see-through (windows), so a car is a few draw calls.
#include <array>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/physics/bounds.h"
#include "platform/render/gl.h"
#include "platform/render_data/mesh.h"

namespace qz {

struct ModelPlate;
struct LiveryCovers;

// Coarser versions of every model, for drawing it small on the screen (render_data/mesh_lod.h):
// the size of their grid cells in the model's units (metres in the packages), finest first.
inline constexpr std::array<float, 2> kCoarseCellSizes{0.1f, 0.3f};

struct ModelPart {
  std::shared_ptr<Mesh> mesh;  // in the game's axes (Y up, Z forward, X right)
  // The coarser versions, as kCoarseCellSizes: null where nothing of the part is left at that
  // grid; the finer version where a grid would remove too little to be worth a draw of its own.
  std::array<std::shared_ptr<Mesh>, kCoarseCellSizes.size()> coarse;
  GLuint texture = 0;          // 0: plain white
  std::string textureFile;     // file name as the model names it ("car4-trb1.rgb")
  bool transparent = false;
};

struct LoadedModel {
  std::vector<ModelPart> parts;
  Bounds bounds;
  // Grid cells along the longest side of each coarser version (at least a few, so small models
  // such as wheels keep their shape).
  std::array<int, kCoarseCellSizes.size()> coarseCells{};
};

class ModelCache {
 public:
  ModelCache() = default;
  ~ModelCache();
  ModelCache(const ModelCache&) = delete;
  ModelCache& operator=(const ModelCache&) = delete;

  // The model at `path` in `package`, loaded on first use (needs the GL context); null when the
  // package or file is missing or unreadable, reported once and not tried again.
  const LoadedModel* get(const std::string& package, const std::string& path);
  // Time spent loading so far (seconds), for the load-time figures.
  double loadSeconds() const { return loadSeconds_; }

 private:
  // What is painted into a model's livery when it loads: lettering painted out, then the plate.
  struct LiveryEdits {
    const ModelPlate* plate = nullptr;
    const LiveryCovers* covers = nullptr;
  };
  std::unique_ptr<LoadedModel> load(const std::string& file, const LiveryEdits& edits);
  struct Picture;
  const Picture* picture(const std::string& file, const LiveryEdits* edits = nullptr);

  struct Picture {
    GLuint texture = 0;
    int width = 0, height = 0;
    std::vector<uint8_t> alpha;  // bottom row first, for telling see-through surfaces
  };
  std::unordered_map<std::string, std::unique_ptr<LoadedModel>> models_;
  std::unordered_map<std::string, std::unique_ptr<Picture>> pictures_;
  double loadSeconds_ = 0.0;
};

}  // namespace qz
