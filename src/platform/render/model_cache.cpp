/*
 * Loads model files through assimp and turns them into meshes grouped by texture and transparency,
 * with coarser versions for drawing at a lower level of detail. get() finds the file, gathers the
 * livery edits for it and calls load(), which asks picture() for textures and uses their alpha to
 * sort triangles into solid and see-through parts. Models and pictures are cached by name,
 * failures included, so a bad file is tried and reported once. Parts borrow their texture names
 * from the picture cache, which deletes them in its destructor.
 */
#include "platform/render/model_cache.h"

#include <assimp/Importer.hpp>
#include <assimp/postprocess.h>
#include <assimp/scene.h>
#include <stb_image.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <unordered_map>

#include "platform/render/texture_cache.h"
#include "platform/render_data/livery_covers.h"
#include "platform/render_data/mesh_lod.h"
#include "platform/render_data/model_plates.h"
#include "platform/render_data/sgi_image.h"
#include "platform/scene_io/asset_library.h"
#include "platform/services/asset_packages.h"
#include "platform/services/log.h"

namespace qz {

namespace {

// The packages' models are right-handed with Y up and X forward (after assimp's own turn of
// AC3D's Z-up axes); the game is left-handed with Z forward and X to the right.
Vector3 gameAxes(const aiVector3D& v) { return {v.z, v.y, v.x}; }

// Compares from the back, ignoring case; the length check comes first so that the walk cannot run
// past the start of s.
bool endsWith(const std::string& s, std::string_view tail) {
  return s.size() >= tail.size() && std::equal(tail.rbegin(), tail.rend(), s.rbegin(),
                                               [](char a, char b) { return std::tolower(a) == std::tolower(b); });
}

// Null entries count as zero triangles.
int triangles(const std::vector<std::shared_ptr<Mesh>>& meshes) {
  int n = 0;
  for (const auto& m : meshes) n += m ? m->triangleCount() : 0;
  return n;
}

// Triangles of a model's parts at a level (-1: full detail).
int partTriangles(const LoadedModel& model, int level) {
  int n = 0;
  for (const ModelPart& p : model.parts) {
    const Mesh* m = level < 0 ? p.mesh.get() : p.coarse[size_t(level)].get();
    n += m ? m->triangleCount() : 0;
  }
  return n;
}

// Each grid clusters the full model (every part on one grid, so they stay joined); a version that
// keeps more than three quarters of the finer one's triangles is not worth its memory.
void addCoarseVersions(LoadedModel& model) {
  std::vector<const Mesh*> full;
  std::vector<std::shared_ptr<Mesh>> finer;
  for (const ModelPart& p : model.parts) full.push_back(p.mesh.get()), finer.push_back(p.mesh);
  // The bounds must already be set, because the grid is sized from the model's longest side.
  const Vector3 size = model.bounds.size();
  const float longest = std::max({size.x, size.y, size.z});
  for (size_t level = 0; level < kCoarseCellSizes.size(); ++level) {
    // A longest side of 5 with a cell size of 0.1 gives 50 cells; the clamp keeps very small or
    // very large models between 4 and 1000.
    model.coarseCells[level] = std::clamp(int(std::lround(longest / kCoarseCellSizes[level])), 4, 1000);
    std::vector<std::shared_ptr<Mesh>> coarse = clusterMeshes(full, model.coarseCells[level]);
    // With 1000 finer triangles, a version of 751 is dropped (3004 > 3000) and one of 750 is kept.
    // A dropped level shares the finer meshes, so each level still has an entry for every part.
    if (triangles(coarse) * 4 > triangles(finer) * 3) coarse = finer;
    for (size_t i = 0; i < model.parts.size(); ++i) model.parts[i].coarse[level] = coarse[i];
    finer = std::move(coarse);
  }
}

}  // namespace

// Deleting textures needs the GL context to be current, so the cache must be destroyed before the
// context is.
ModelCache::~ModelCache() {
  for (auto& [file, p] : pictures_)
    if (p && p->texture) glDeleteTextures(1, &p->texture);
}

// The edits count only on the first request for a file; later calls get the cached picture
// whatever they pass. A failed read is cached as well, with texture 0 and no alpha.
const ModelCache::Picture* ModelCache::picture(const std::string& file, const LiveryEdits* edits) {
  if (auto it = pictures_.find(file); it != pictures_.end()) return it->second.get();
  auto pic = std::make_unique<Picture>();
  std::vector<uint8_t> rgba;
  std::string error;
  if (endsWith(file, ".rgb") || endsWith(file, ".rgba") || endsWith(file, ".sgi") || endsWith(file, ".bw")) {
    SgiImage im;
    if (readSgiFile(file, im, error)) {
      pic->width = im.width, pic->height = im.height;
      rgba = std::move(im.rgba);
    }
  } else {
    int w = 0, h = 0, n = 0;
    // Asking for 4 channels makes stb expand other formats to RGBA, so the size computed below
    // fits.
    if (unsigned char* px = stbi_load(file.c_str(), &w, &h, &n, 4)) {
      pic->width = w, pic->height = h;
      rgba.resize(size_t(w) * size_t(h) * 4);
      // stb gives the top row first; the models' texture coordinates start at the bottom.
      for (int y = 0; y < h; ++y)
        std::copy(px + size_t(h - 1 - y) * size_t(w) * 4, px + size_t(h - y) * size_t(w) * 4,
                  rgba.begin() + std::ptrdiff_t(size_t(y) * size_t(w) * 4));
      stbi_image_free(px);
    } else {
      error = stbi_failure_reason();
    }
  }
  if (edits && !rgba.empty()) {
    // Covers are painted before the plate, so the plate stays on top where they overlap. Both go
    // in before the texture and the alpha copy are made, so the two agree.
    if (edits->covers)
      for (const LiveryCover& cover : edits->covers->covers) paintCover(cover, pic->width, pic->height, rgba);
    if (edits->plate) paintPlate(*edits->plate, pic->width, pic->height, rgba);
  }
  if (rgba.empty()) {
    Log::warning("model texture {} cannot be read ({}); its surfaces are drawn plain", file, error);
  } else {
    pic->texture = makeTexture(pic->width, pic->height, rgba.data(), true);
    // Alpha is kept in main memory because load() samples it for each triangle.
    pic->alpha.resize(rgba.size() / 4);
    for (size_t i = 0; i < pic->alpha.size(); ++i) pic->alpha[i] = rgba[i * 4 + 3];
  }
  return pictures_.emplace(file, std::move(pic)).first->second.get();
}

// Returns null when the file cannot be read or yields no part. The importer owns the scene and
// frees it on return, so whatever the model keeps is copied out.
std::unique_ptr<LoadedModel> ModelCache::load(const std::string& file, const LiveryEdits& edits) {
  Assimp::Importer importer;
  // Pre-transforming bakes the node transforms into the vertices, which is why the meshes can be
  // read below without walking the node tree. Joining identical vertices gives the shared indices
  // that the groups rely on.
  const aiScene* scene = importer.ReadFile(
      file, aiProcess_Triangulate | aiProcess_PreTransformVertices | aiProcess_GenSmoothNormals |
                aiProcess_JoinIdenticalVertices);
  if (!scene || !scene->mRootNode) {
    Log::warning("model {} cannot be read ({}); its stand-in shape is drawn", file, importer.GetErrorString());
    return nullptr;
  }
  const std::filesystem::path dir = std::filesystem::path(file).parent_path();
  // The plate and lettering are on the livery, the texture named after the model file.
  const std::string livery = std::filesystem::path(file).stem().string() + ".rgb";
  struct Group {
    std::vector<Vector3> v, n;
    std::vector<Vector2> uv;
    std::vector<int> tri;
    // (assimp mesh, its vertex) -> this group's vertex: corners that share a vertex in the file
    // share it here, so the driver transforms it once.
    std::unordered_map<uint64_t, int> index;
  };
  // (texture file, see-through) -> the triangles drawn with it
  std::map<std::pair<std::string, bool>, Group> groups;
  auto model = std::make_unique<LoadedModel>();
  // Starts inside out, so the first vertex sets both corners.
  Vector3 lo{1e30f, 1e30f, 1e30f}, hi{-1e30f, -1e30f, -1e30f};
  for (unsigned m = 0; m < scene->mNumMeshes; ++m) {
    const aiMesh* mesh = scene->mMeshes[m];
    std::string tex;
    if (mesh->mMaterialIndex < scene->mNumMaterials) {
      aiString name;
      // Any folder in the stored texture name is dropped; the picture is looked for beside the
      // model file.
      if (scene->mMaterials[mesh->mMaterialIndex]->GetTexture(aiTextureType_DIFFUSE, 0, &name) == AI_SUCCESS)
        tex = std::filesystem::path(name.C_Str()).filename().string();
    }
    // The livery's first request in this function carries the edits, so the lookup without them
    // further down finds the painted picture.
    const Picture* pic = tex.empty() ? nullptr : picture((dir / tex).string(), tex == livery ? &edits : nullptr);
    const bool hasUV = mesh->HasTextureCoords(0);
    for (unsigned f = 0; f < mesh->mNumFaces; ++f) {
      const aiFace& face = mesh->mFaces[f];
      // Triangulation leaves points and lines as they are, and these have fewer than three
      // corners.
      if (face.mNumIndices != 3) continue;
      bool seeThrough = false;
      if (pic && !pic->alpha.empty() && hasUV) {
        // The texel under the middle of the triangle tells a window from the body.
        float u = 0, w = 0;
        for (unsigned k = 0; k < 3; ++k) u += mesh->mTextureCoords[0][face.mIndices[k]].x / 3.f,
                                         w += mesh->mTextureCoords[0][face.mIndices[k]].y / 3.f;
        // Wraps repeating coordinates into one tile: 1.25 becomes 0.25 and -0.25 becomes 0.75. In
        // a picture 256 wide, 0.25 is column 64. The clamp catches a value that rounds up to 1.
        u -= std::floor(u), w -= std::floor(w);
        const int x = std::clamp(int(u * float(pic->width)), 0, pic->width - 1);
        const int y = std::clamp(int(w * float(pic->height)), 0, pic->height - 1);
        // Alpha 249 counts as see-through and 250 as solid, so nearly opaque texels stay with the
        // body.
        seeThrough = pic->alpha[size_t(y) * size_t(pic->width) + size_t(x)] < 250;
      }
      Group& g = groups[{tex, seeThrough}];
      for (unsigned k = 0; k < 3; ++k) {
        const unsigned i = face.mIndices[k];
        // The mesh number fills the upper 32 bits: mesh 2, vertex 5 has the key 0x200000005. The
        // size before the push is the new vertex's index. A vertex used by both solid and
        // see-through triangles is stored once in each group.
        const auto [at, added] = g.index.try_emplace(uint64_t(m) << 32 | i, int(g.v.size()));
        if (added) {
          const Vector3 p = gameAxes(mesh->mVertices[i]);
          lo = Vector3::min(lo, p);
          hi = Vector3::max(hi, p);
          g.v.push_back(p);
          g.n.push_back(mesh->HasNormals() ? gameAxes(mesh->mNormals[i]) : Vector3::up());
          g.uv.push_back(hasUV ? Vector2{mesh->mTextureCoords[0][i].x, mesh->mTextureCoords[0][i].y} : Vector2{});
        }
        g.tri.push_back(at->second);
      }
      // The axis swap mirrors the model: reversing each triangle keeps its front the front.
      std::swap(g.tri[g.tri.size() - 1], g.tri[g.tri.size() - 2]);
    }
  }
  // The map sorts by texture and then by the flag, so for one texture the solid part comes before
  // the see-through one.
  for (auto& [key, g] : groups) {
    if (g.tri.empty()) continue;
    ModelPart part;
    part.mesh = std::make_shared<Mesh>(std::filesystem::path(file).filename().string() + ":" + key.first);
    part.mesh->setVertices(std::move(g.v));
    part.mesh->setNormals(std::move(g.n));
    part.mesh->setUV(std::move(g.uv));
    // A group whose triangles the mesh refuses is left out, and the rest of the model is still
    // built.
    if (!part.mesh->setTriangles(std::move(g.tri))) continue;
    part.textureFile = key.first;
    const Picture* pic = key.first.empty() ? nullptr : picture((dir / key.first).string());
    part.texture = pic ? pic->texture : 0;
    part.transparent = key.second;
    model->parts.push_back(std::move(part));
  }
  // Must come before the bounds are used: with no vertices lo and hi would still be inside out.
  if (model->parts.empty()) {
    Log::warning("model {} holds no triangles; its stand-in shape is drawn", file);
    return nullptr;
  }
  model->bounds = Bounds::fromMinMax(lo, hi);
  addCoarseVersions(*model);
  Log::debug("model {}: {} triangles in {} parts, coarser {} ({} cells) and {} ({} cells)", file,
             partTriangles(*model, -1), model->parts.size(), partTriangles(*model, 0), model->coarseCells[0],
             partTriangles(*model, 1), model->coarseCells[1]);
  return model;
}

// The returned pointer belongs to the cache, and null means there is no model to draw. A package
// file that cannot be located is remembered as null too, so it is not searched for again.
const LoadedModel* ModelCache::get(const std::string& package, const std::string& path) {
  const std::string key = package + "/" + path;
  if (auto it = models_.find(key); it != models_.end()) return it->second.get();
  const auto start = std::chrono::steady_clock::now();
  const std::string file = AssetPackages::locate(package, path);
  std::unique_ptr<LoadedModel> model;
  if (!file.empty()) {
    // The edits only point into the loaded tables and are used during this one load. A missing
    // table leaves its edit unset.
    LiveryEdits edits;
    if (const auto* plates = Resources::load<ModelPlateTable>(ModelPlateTable::kResourceName)) edits.plate = plates->find(path);
    if (const auto* covers = Resources::load<LiveryCoverTable>(LiveryCoverTable::kResourceName)) edits.covers = covers->find(path);
    model = load(file, edits);
  }
  // Adds up first requests only, failed ones included; cache hits return before the clock starts.
  loadSeconds_ += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  return models_.emplace(key, std::move(model)).first->second.get();
}

}  // namespace qz
