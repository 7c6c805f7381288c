#pragma once
// GPU copies of meshes. A mesh is uploaded on first use and again whenever its version
// changes; copies of meshes nobody holds any more are freed by sweep().
#include <cstdint>
#include <memory>
#include <unordered_map>

#include "platform/render/gl.h"
#include "platform/render_data/mesh.h"

namespace qz {

struct GpuMesh {
  GLuint vao = 0;
  GLuint vbo = 0;
  GLuint ibo = 0;
  GLsizei indexCount = 0;
  uint64_t version = 0;
  bool hasColors = false;
};

class MeshCache {
 public:
  MeshCache() = default;
  ~MeshCache();
  MeshCache(const MeshCache&) = delete;
  MeshCache& operator=(const MeshCache&) = delete;

  // The uploaded mesh; null for an empty or invalid one (reported once).
  const GpuMesh* get(const std::shared_ptr<Mesh>& mesh);
  void sweep();
  size_t size() const { return entries_.size(); }

 private:
  struct Entry {
    std::weak_ptr<Mesh> source;
    GpuMesh gpu;
    bool bad = false;
  };
  static void upload(const Mesh& mesh, GpuMesh& gpu);
  static void release(GpuMesh& gpu);
  std::unordered_map<const Mesh*, Entry> entries_;
};

// Vertex layout shared by every mesh shader.
enum MeshAttribute : GLuint { kAttrPosition = 0, kAttrNormal = 1, kAttrUV = 2, kAttrColor = 3 };

}  // namespace qz
