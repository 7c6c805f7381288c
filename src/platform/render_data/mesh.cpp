/*
 * Holds vertex arrays with triangle indices, builds five basic shapes, and finds or reads meshes
 * by name. The builders collect positions, normals, uvs and indices in local arrays and pass them
 * through assemble(), which sets the vertices first because indices are checked against them.
 * Triangles a, b, c wind so that cross(b - a, c - a) points along the face's normal, and
 * recalculateNormals() depends on that order. Lookup goes from the registry to the built-in shapes
 * and then to a file; scene fields go through the codec, which takes a name or a whole inline
 * mesh.
 */
#include "platform/render_data/mesh.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>

#include "platform/math/mathf.h"
#include "platform/scene_io/json_file.h"
#include "platform/scene_io/asset_dir.h"
#include "platform/scene_io/plain_name.h"
#include "platform/services/log.h"

namespace qz {

using nlohmann::json;

// ---------------------------------------------------------------- Mesh

void Mesh::setVertices(std::vector<Vector3> vertices) {
  // The bounds follow the positions; the other arrays stay as they were, and isValid() tells
  // whether they still fit.
  vertices_ = std::move(vertices);
  recalculateBounds();
  touch();
}

void Mesh::setNormals(std::vector<Vector3> normals) {
  normals_ = std::move(normals);
  touch();
}

void Mesh::setUV(std::vector<Vector2> uv) {
  uv_ = std::move(uv);
  touch();
}

void Mesh::setColors(std::vector<Color> colors) {
  colors_ = std::move(colors);
  touch();
}

// Checks everything before storing, so a refused list leaves the old triangles in place. Vertices
// must be set first: a mesh of 4 takes indices 0 to 3.
bool Mesh::setTriangles(std::vector<int> triangles) {
  if (triangles.size() % 3 != 0) {
    Log::error("mesh '{}': {} triangle indices is not a multiple of 3", name_, triangles.size());
    return false;
  }
  for (int i : triangles)
    if (i < 0 || i >= vertexCount()) {
      Log::error("mesh '{}': triangle index {} names no vertex (the mesh has {})", name_, i, vertexCount());
      return false;
    }
  triangles_ = std::move(triangles);
  touch();
  return true;
}

void Mesh::clear() {
  vertices_.clear();
  normals_.clear();
  uv_.clear();
  colors_.clear();
  triangles_.clear();
  bounds_ = {};
  touch();
}

// Adds each face's normal to its three corners, then scales the sums to unit length. Triangle
// (0,0,0), (0,0,1), (1,0,0) gives cross((0,0,1), (1,0,0)) = (0,1,0), so it faces up. Corners
// shared between faces come out smooth; an edge stays sharp only where its vertices are doubled.
// Every index must already name a vertex.
void Mesh::recalculateNormals() {
  std::vector<Vector3> n(vertices_.size(), Vector3::zero());
  for (size_t t = 0; t + 2 < triangles_.size(); t += 3) {
    const int a = triangles_[t], b = triangles_[t + 1], c = triangles_[t + 2];
    // The cross product's length is twice the area: larger faces weigh more.
    const Vector3 face = Vector3::cross(vertices_[size_t(b)] - vertices_[size_t(a)],
                                        vertices_[size_t(c)] - vertices_[size_t(a)]);
    n[size_t(a)] += face;
    n[size_t(b)] += face;
    n[size_t(c)] += face;
  }
  for (Vector3& v : n) v = v.normalized();
  normals_ = std::move(n);
  touch();
}

void Mesh::recalculateBounds() {
  if (vertices_.empty()) {
    bounds_ = {};
    return;
  }
  // Starts from a real vertex, not from zero, which would stretch the box to the origin for a mesh
  // lying away from it.
  Vector3 lo = vertices_[0], hi = vertices_[0];
  for (const Vector3& v : vertices_) {
    lo = Vector3::min(lo, v);
    hi = Vector3::max(hi, v);
  }
  bounds_ = Bounds::fromMinMax(lo, hi);
}

// The per-vertex arrays are optional: each is either empty or as long as the vertices. The first
// mismatch found is the one reported, and `why` may be null. A mesh with nothing in it passes.
bool Mesh::isValid(std::string* why) const {
  auto fail = [why](std::string text) {
    if (why) *why = std::move(text);
    return false;
  };
  const size_t n = vertices_.size();
  if (!normals_.empty() && normals_.size() != n) return fail("normals do not match the vertex count");
  if (!uv_.empty() && uv_.size() != n) return fail("uvs do not match the vertex count");
  if (!colors_.empty() && colors_.size() != n) return fail("colours do not match the vertex count");
  if (triangles_.size() % 3 != 0) return fail("triangle indices are not a multiple of 3");
  for (int i : triangles_)
    if (i < 0 || size_t(i) >= n) return fail("a triangle index names no vertex");
  return true;
}

// ---------------------------------------------------------------- primitives

namespace {

// One four-cornered face: corners centre -/+ u -/+ v, wound so its normal is cross(v, u).
void addFace(std::vector<Vector3>& pos, std::vector<Vector3>& nor, std::vector<Vector2>& uv, std::vector<int>& tri,
             Vector3 center, Vector3 u, Vector3 v, Vector3 normal) {
  // Taken before the corners go in, so the indices start at this face's first vertex; for base 4
  // the triangles are 4 5 6 and 6 7 4. The face spans 2u by 2v and shares no vertex with its
  // neighbours, which keeps its normals and uvs its own.
  const int base = int(pos.size());
  pos.insert(pos.end(), {center - u - v, center - u + v, center + u + v, center + u - v});
  nor.insert(nor.end(), 4, normal);
  uv.insert(uv.end(), {Vector2{0, 0}, Vector2{0, 1}, Vector2{1, 1}, Vector2{1, 0}});
  tri.insert(tri.end(), {base, base + 1, base + 2, base + 2, base + 3, base});
}

std::shared_ptr<Mesh> assemble(std::string name, std::vector<Vector3> pos, std::vector<Vector3> nor,
                               std::vector<Vector2> uv, std::vector<int> tri) {
  auto m = std::make_shared<Mesh>(std::move(name));
  m->setVertices(std::move(pos));
  m->setNormals(std::move(nor));
  m->setUV(std::move(uv));
  m->setTriangles(std::move(tri));
  return m;
}

}  // namespace

// Six faces of four own vertices make 24 vertices and 12 triangles; size 1 puts the faces 0.5 from
// the centre.
std::shared_ptr<Mesh> Mesh::cube(float size) {
  const float h = size * 0.5f;
  std::vector<Vector3> pos, nor;
  std::vector<Vector2> uv;
  std::vector<int> tri;
  const Vector3 normals[6] = {Vector3::up(),    Vector3::down(),  Vector3::right(),
                              Vector3::left(), Vector3::forward(), Vector3::back()};
  for (const Vector3& n : normals) {
    // Any v across the face; u = n x v makes cross(v, u) == n.
    const Vector3 v = std::fabs(n.y) > 0.5f ? Vector3::forward() : Vector3::up();
    // v must not be parallel to n, or this product would be zero; that is why the up and down
    // faces take forward instead.
    const Vector3 u = Vector3::cross(n, v);
    addFace(pos, nor, uv, tri, n * h, u * h, v * h, n);
  }
  return assemble("Cube", std::move(pos), std::move(nor), std::move(uv), std::move(tri));
}

std::shared_ptr<Mesh> Mesh::quad(float width, float height) {
  std::vector<Vector3> pos, nor;
  std::vector<Vector2> uv;
  std::vector<int> tri;
  // cross(up, right) points to -Z, so the quad is wound to face back() and its normal is given to
  // match.
  addFace(pos, nor, uv, tri, Vector3::zero(), Vector3::right() * (width * 0.5f), Vector3::up() * (height * 0.5f),
          Vector3::back());
  return assemble("Quad", std::move(pos), std::move(nor), std::move(uv), std::move(tri));
}

// A grid of (n + 1) x (n + 1) vertices centred on the origin and shared by neighbouring cells: 2
// subdivisions give 9 vertices and 8 triangles. n is at least 1, since it divides below.
std::shared_ptr<Mesh> Mesh::plane(float width, float depth, int subdivisions) {
  const int n = std::max(1, subdivisions);
  std::vector<Vector3> pos, nor;
  std::vector<Vector2> uv;
  std::vector<int> tri;
  for (int i = 0; i <= n; ++i)
    for (int j = 0; j <= n; ++j) {
      const float fx = float(i) / float(n), fz = float(j) / float(n);
      pos.push_back({(fx - 0.5f) * width, 0.f, (fz - 0.5f) * depth});
      nor.push_back(Vector3::up());
      uv.push_back({fx, fz});
    }
  // Vertices were pushed with j running fastest, so one step in i skips n + 1 entries: with n = 2,
  // (1, 0) is vertex 3.
  auto at = [n](int i, int j) { return i * (n + 1) + j; };
  for (int i = 0; i < n; ++i)
    for (int j = 0; j < n; ++j) {
      // Corners in the order of addFace: (-u,-v), (-u,+v), (+u,+v), (+u,-v) with u = +X, v = +Z.
      const int a = at(i, j), b = at(i, j + 1), c = at(i + 1, j + 1), d = at(i + 1, j);
      tri.insert(tri.end(), {a, b, c, c, d, a});
    }
  return assemble("Plane", std::move(pos), std::move(nor), std::move(uv), std::move(tri));
}

std::shared_ptr<Mesh> Mesh::sphere(float radius, int longitude, int latitude) {
  // Fewer than 3 columns would enclose nothing, and with a single band both tests below would skip
  // every triangle.
  const int lon = std::max(3, longitude), lat = std::max(2, latitude);
  std::vector<Vector3> pos, nor;
  std::vector<Vector2> uv;
  std::vector<int> tri;
  for (int i = 0; i <= lat; ++i) {
    const float theta = Mathf::PI * float(i) / float(lat);  // 0 at the top
    for (int j = 0; j <= lon; ++j) {                        // the seam column is doubled for the uvs
      const float phi = 2.f * Mathf::PI * float(j) / float(lon);
      const Vector3 n{std::sin(theta) * std::cos(phi), std::cos(theta), std::sin(theta) * std::sin(phi)};
      pos.push_back(n * radius);
      nor.push_back(n);
      uv.push_back({float(j) / float(lon), 1.f - float(i) / float(lat)});
    }
  }
  auto at = [lon](int i, int j) { return i * (lon + 1) + j; };
  for (int i = 0; i < lat; ++i)
    for (int j = 0; j < lon; ++j) {
      const int a = at(i, j), b = at(i + 1, j), c = at(i + 1, j + 1), d = at(i, j + 1);
      // Going down the rings and along increasing longitude, (a, c, b) faces outwards.
      if (i != lat - 1) tri.insert(tri.end(), {a, c, b});
      // At either pole one side of the cell shrinks to a point, so that band gets one triangle per
      // column instead of two. With 3 columns and 2 bands that leaves 6 triangles.
      if (i != 0) tri.insert(tri.end(), {a, d, c});
    }
  return assemble("Sphere", std::move(pos), std::move(nor), std::move(uv), std::move(tri));
}

// Side and caps have separate vertices, as the rim needs an outward normal on one and a vertical
// normal on the other. That makes 4n + 4 vertices and 4n triangles: 16 and 12 for 3 segments.
std::shared_ptr<Mesh> Mesh::cylinder(float radius, float height, int segments) {
  const int n = std::max(3, segments);
  const float h = height * 0.5f;
  std::vector<Vector3> pos, nor;
  std::vector<Vector2> uv;
  std::vector<int> tri;
  // Side: a bottom and a top vertex per column, the seam column doubled.
  for (int j = 0; j <= n; ++j) {
    // The last column repeats the first position with u = 1, so the final segment does not run its
    // texture backwards to 0.
    const float phi = 2.f * Mathf::PI * float(j) / float(n);
    const Vector3 out{std::cos(phi), 0.f, std::sin(phi)};
    pos.push_back(out * radius + Vector3{0, -h, 0});
    pos.push_back(out * radius + Vector3{0, h, 0});
    nor.insert(nor.end(), 2, out);
    uv.push_back({float(j) / float(n), 0.f});
    uv.push_back({float(j) / float(n), 1.f});
  }
  for (int j = 0; j < n; ++j) {
    const int a = 2 * j, b = 2 * j + 1, c = 2 * j + 3, d = 2 * j + 2;
    tri.insert(tri.end(), {a, b, c, c, d, a});
  }
  // Caps: a centre and its own ring each, so their normals stay flat.
  for (int side = 0; side < 2; ++side) {
    const float y = side == 0 ? h : -h;
    const Vector3 normal = side == 0 ? Vector3::up() : Vector3::down();
    const int center = int(pos.size());
    pos.push_back({0, y, 0});
    nor.push_back(normal);
    uv.push_back({0.5f, 0.5f});
    for (int j = 0; j < n; ++j) {
      const float phi = 2.f * Mathf::PI * float(j) / float(n);
      pos.push_back({std::cos(phi) * radius, y, std::sin(phi) * radius});
      nor.push_back(normal);
      uv.push_back({0.5f + 0.5f * std::cos(phi), 0.5f + 0.5f * std::sin(phi)});
    }
    for (int j = 0; j < n; ++j) {
      // The ring has no doubled column, so its last point wraps to the first: with n = 3, ring
      // offsets 1, 2, 3 pair with 2, 3, 1.
      const int p = center + 1 + j, q = center + 1 + (j + 1) % n;
      // Seen from outside, increasing angle runs opposite ways on the two caps, so the order is
      // swapped to face each outwards.
      if (side == 0)
        tri.insert(tri.end(), {center, q, p});
      else
        tri.insert(tri.end(), {center, p, q});
    }
  }
  return assemble("Cylinder", std::move(pos), std::move(nor), std::move(uv), std::move(tri));
}

// ---------------------------------------------------------------- Meshes

namespace {

std::string& rootDir() {
  static std::string dir = gameAssetDirectory() + "/meshes";
  return dir;
}

std::map<std::string, std::shared_ptr<Mesh>, std::less<>>& registry() {
  static std::map<std::string, std::shared_ptr<Mesh>, std::less<>> meshes;
  return meshes;
}

std::shared_ptr<Mesh> builtIn(std::string_view name) {
  if (name == "Cube") return Mesh::cube();
  if (name == "Sphere") return Mesh::sphere();
  if (name == "Cylinder") return Mesh::cylinder();
  if (name == "Plane") return Mesh::plane();
  if (name == "Quad") return Mesh::quad();
  return nullptr;
}

std::shared_ptr<Mesh> loadFile(std::string_view name) {
  const std::string shown = "meshes/" + std::string(name) + ".json";
  json doc;
  std::string error;
  if (!readJsonFile(rootDir() + "/" + std::string(name) + ".json", shown, doc, error)) {
    Log::error("mesh '{}' cannot be loaded: {}", name, error);
    return nullptr;
  }
  auto m = std::make_shared<Mesh>(std::string(name));
  FieldReader reader(shown);
  if (!Meshes::read(*m, doc, reader)) {
    Log::error("mesh '{}' is refused: {}", name, reader.error());
    return nullptr;
  }
  return m;
}

// A missing key counts as success and leaves the array empty; isValid() later judges the lengths.
template <typename T>
bool readArray(std::vector<T>& out, const json& doc, const char* key, FieldReader& r) {
  auto it = doc.find(key);
  if (it == doc.end()) return true;
  FieldReader::Nest nest(r, std::string_view(key));
  return FieldCodec<std::vector<T>>::read(out, *it, r);
}

}  // namespace

std::shared_ptr<Mesh> Meshes::find(std::string_view name) {
  if (name.empty()) return nullptr;
  auto& meshes = registry();
  // The registry comes first, so a mesh added as "Cube" before anyone asked for it stands in for
  // the built-in one. Built-in names come before files, so meshes/Cube.json is not read.
  if (auto it = meshes.find(name); it != meshes.end()) return it->second;
  std::shared_ptr<Mesh> m = builtIn(name);
  if (!m && isPlainName(name)) m = loadFile(name);  // a file name under meshes/
  if (!m) return nullptr;  // not cached: a file added later may still be read
  return meshes.emplace(std::string(name), std::move(m)).first->second;
}

// emplace keeps an entry that already exists, so the mesh returned may be the earlier one and is
// the one to use. A null or unnamed mesh comes back unregistered.
std::shared_ptr<Mesh> Meshes::add(std::shared_ptr<Mesh> mesh) {
  if (!mesh || mesh->name().empty()) {
    Log::error("a shared mesh needs a name");
    return mesh;
  }
  return registry().emplace(mesh->name(), mesh).first->second;
}

bool Meshes::isShared(const Mesh* mesh) {
  if (!mesh) return false;
  auto it = registry().find(mesh->name());
  return it != registry().end() && it->second.get() == mesh;
}

void Meshes::setRoot(std::string directory) { rootDir() = std::move(directory); }
const std::string& Meshes::root() { return rootDir(); }

bool Meshes::read(Mesh& out, const json& doc, FieldReader& r) {
  if (!doc.is_object()) return r.expected("a mesh description (an object)", doc);
  for (const auto& [key, value] : doc.items())
    if (key != "vertices" && key != "triangles" && key != "uv" && key != "normals" && key != "colors" &&
        key != "name")
      return r.fail("unknown mesh key '" + key + "' (vertices, triangles, uv, normals, colors)");
  std::vector<Vector3> vertices, normals;
  std::vector<Vector2> uv;
  std::vector<Color> colors;
  std::vector<int> triangles;
  if (!readArray(vertices, doc, "vertices", r) || !readArray(triangles, doc, "triangles", r) ||
      !readArray(uv, doc, "uv", r) || !readArray(normals, doc, "normals", r) || !readArray(colors, doc, "colors", r))
    return false;
  if (auto it = doc.find("name"); it != doc.end() && it->is_string()) out.setName(it->get<std::string>());
  // Built aside under out's name, so out's arrays change only if all the checks pass.
  Mesh m(out.name());
  m.setVertices(std::move(vertices));
  m.setNormals(std::move(normals));
  m.setUV(std::move(uv));
  m.setColors(std::move(colors));
  // Checked here rather than by setTriangles, so the reader names the file and field.
  m.triangles_ = std::move(triangles);
  // Must come before recalculateNormals(), which uses the indices unchecked.
  if (std::string why; !m.isValid(&why)) return r.fail(why);
  if (m.normals_.empty() && !m.triangles_.empty()) m.recalculateNormals();
  out = std::move(m);
  out.touch();
  return true;
}

// Optional arrays are left out when empty. A mesh with triangles but no normals reads back with
// computed ones.
json Meshes::write(const Mesh& mesh) {
  FieldWriter w;
  json out = json::object();
  if (!mesh.name().empty()) out["name"] = mesh.name();
  FieldCodec<std::vector<Vector3>>::write(mesh.vertices(), out["vertices"], w);
  FieldCodec<std::vector<int>>::write(mesh.triangles(), out["triangles"], w);
  if (!mesh.uv().empty()) FieldCodec<std::vector<Vector2>>::write(mesh.uv(), out["uv"], w);
  if (!mesh.normals().empty()) FieldCodec<std::vector<Vector3>>::write(mesh.normals(), out["normals"], w);
  if (!mesh.colors().empty()) FieldCodec<std::vector<Color>>::write(mesh.colors(), out["colors"], w);
  return out;
}

// ---------------------------------------------------------------- codec

bool FieldCodec<std::shared_ptr<Mesh>>::read(std::shared_ptr<Mesh>& out, const json& value, FieldReader& reader) {
  if (value.is_null()) {
    out = nullptr;
    return true;
  }
  if (value.is_string()) {
    const auto& name = value.get_ref<const std::string&>();
    if (!isPlainName(name)) return reader.expected("a plain mesh name (no folders) or null", value);
    out = Meshes::find(name);
    // Unlike a material, a mesh has no default to fall back on: a name that find() cannot resolve
    // fails the read.
    if (!out) return reader.fail("unknown mesh '" + name + "'");
    return true;
  }
  if (!value.is_object()) return reader.expected("a mesh name, an inline mesh or null", value);
  // An inline mesh gets an object of its own and is not registered, so write() gives it in full
  // again.
  auto m = std::make_shared<Mesh>();
  if (!Meshes::read(*m, value, reader)) return false;
  out = std::move(m);
  return true;
}

void FieldCodec<std::shared_ptr<Mesh>>::write(const std::shared_ptr<Mesh>& value, json& out, FieldWriter&) {
  if (!value)
    out = nullptr;
  else if (Meshes::isShared(value.get()))
    out = value->name();
  else
    out = Meshes::write(*value);
}

}  // namespace qz
