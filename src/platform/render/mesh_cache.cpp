/*
 * Keeps a vertex array and two buffers on the GPU for each mesh that is drawn, keyed by the mesh's
 * address. get() checks that the entry still belongs to the same mesh, compares versions and calls
 * upload() only when they differ; sweep() and the destructor free the GL objects. All of this
 * except size() needs the GL context that owns the objects to be current.
 */
#include "platform/render/mesh_cache.h"

#include <cstddef>
#include <string>
#include <vector>

#include "platform/services/log.h"

namespace qz {

namespace {
struct Vertex {
  float position[3];
  float normal[3];
  float uv[2];
  float color[4];
};
}  // namespace

MeshCache::~MeshCache() {
  for (auto& [key, e] : entries_) release(e.gpu);
}

// Clearing the struct matters as much as deleting: a zero vao makes the next upload create new
// objects.
void MeshCache::release(GpuMesh& gpu) {
  if (gpu.vao) glDeleteVertexArrays(1, &gpu.vao);
  if (gpu.vbo) glDeleteBuffers(1, &gpu.vbo);
  if (gpu.ibo) glDeleteBuffers(1, &gpu.ibo);
  gpu = {};
}

const GpuMesh* MeshCache::get(const std::shared_ptr<Mesh>& mesh) {
  if (!mesh || mesh->triangleCount() == 0) return nullptr;
  Entry& e = entries_[mesh.get()];
  if (e.source.lock() != mesh) {  // a new mesh at a freed mesh's address
    release(e.gpu);
    e = Entry{mesh, {}, false};
  }
  if (e.gpu.version != mesh->version()) {
    std::string why;
    if (!mesh->isValid(&why)) {
      if (!e.bad) Log::error("render: mesh '{}' is not drawn: {}", mesh->name(), why);
      // One report per run of invalid versions. Storing the version below skips further checks
      // until the mesh changes, and a valid version clears the flag.
      e.bad = true;
      e.gpu.version = mesh->version();
      e.gpu.indexCount = 0;
      return nullptr;
    }
    e.bad = false;
    upload(*mesh, e.gpu);
  }
  return e.bad || e.gpu.indexCount == 0 ? nullptr : &e.gpu;
}

void MeshCache::upload(const Mesh& mesh, GpuMesh& gpu) {
  const auto& pos = mesh.vertices();
  const auto& nrm = mesh.normals();
  const auto& uv = mesh.uv();
  const auto& col = mesh.colors();
  // Separate arrays are interleaved into 48-byte vertices, with position at byte 0, normal at 12,
  // uv at 24 and colour at 32. Missing normals point up, missing uv is zero and missing colour is
  // white.
  std::vector<Vertex> verts(pos.size());
  for (size_t i = 0; i < pos.size(); ++i) {
    Vertex& v = verts[i];
    v.position[0] = pos[i].x, v.position[1] = pos[i].y, v.position[2] = pos[i].z;
    const Vector3 n = nrm.empty() ? Vector3{0, 1, 0} : nrm[i];
    v.normal[0] = n.x, v.normal[1] = n.y, v.normal[2] = n.z;
    v.uv[0] = uv.empty() ? 0.f : uv[i].x;
    v.uv[1] = uv.empty() ? 0.f : uv[i].y;
    const Color c = col.empty() ? Color::white() : col[i];
    v.color[0] = c.r, v.color[1] = c.g, v.color[2] = c.b, v.color[3] = c.a;
  }
  std::vector<GLuint> indices(mesh.triangles().begin(), mesh.triangles().end());

  if (!gpu.vao) {
    glGenVertexArrays(1, &gpu.vao);
    glGenBuffers(1, &gpu.vbo);
    glGenBuffers(1, &gpu.ibo);
  }
  // The vertex array records the index buffer binding and the attribute pointers, so it must be
  // bound before both and unbound last.
  glBindVertexArray(gpu.vao);
  glBindBuffer(GL_ARRAY_BUFFER, gpu.vbo);
  glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(verts.size() * sizeof(Vertex)), verts.data(), GL_STATIC_DRAW);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, gpu.ibo);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(indices.size() * sizeof(GLuint)), indices.data(), GL_STATIC_DRAW);
  auto attr = [](GLuint index, GLint count, size_t offset) {
    glEnableVertexAttribArray(index);
    glVertexAttribPointer(index, count, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<const void*>(offset));
  };
  attr(kAttrPosition, 3, offsetof(Vertex, position));
  attr(kAttrNormal, 3, offsetof(Vertex, normal));
  attr(kAttrUV, 2, offsetof(Vertex, uv));
  attr(kAttrColor, 4, offsetof(Vertex, color));
  glBindVertexArray(0);
  gpu.indexCount = GLsizei(indices.size());
  gpu.version = mesh.version();
  gpu.hasColors = !col.empty();
}

void MeshCache::sweep() {
  for (auto it = entries_.begin(); it != entries_.end();) {
    if (it->second.source.expired()) {
      // The GL objects must go before the entry that holds their names. Pointers from get() to an
      // erased entry end here.
      release(it->second.gpu);
      it = entries_.erase(it);
    } else {
      ++it;
    }
  }
}

}  // namespace qz
