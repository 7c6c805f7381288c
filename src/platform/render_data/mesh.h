#pragma once
// Triangle meshes built at run time or from primitives, as data the desktop renderer uploads.
// Triangles are index triples wound clockwise when seen from the front, so a face's normal is
// cross(b - a, c - a).
//
// Named meshes are shared: Meshes::find("Cube") gives every caller the same object. The built-in
// names are "Cube", "Sphere", "Cylinder", "Plane" and "Quad"; others are read from
// meshes/NAME.json: {"vertices": [[x, y, z]...], "triangles": [0, 1, 2, ...], "uv"?: [[u, v]...],
// "normals"?: [...], "colors"?: [...]} (normals are recalculated when the file has none).
// Scene fields name a mesh, or give one inline in the same form.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/math/color.h"
#include "platform/math/vector2.h"
#include "platform/math/vector3.h"
#include "platform/reflect/field_codec.h"
#include "platform/physics/bounds.h"

namespace qz {

class Mesh {
 public:
  explicit Mesh(std::string name = {}) : name_(std::move(name)) {}

  const std::string& name() const { return name_; }
  void setName(std::string name) { name_ = std::move(name); }

  // ---- geometry ----
  // Setting the vertices recalculates the bounds. Normals, uvs and colours are either empty or
  // one per vertex (see isValid).
  const std::vector<Vector3>& vertices() const { return vertices_; }
  void setVertices(std::vector<Vector3> vertices);
  const std::vector<Vector3>& normals() const { return normals_; }
  void setNormals(std::vector<Vector3> normals);
  const std::vector<Vector2>& uv() const { return uv_; }
  void setUV(std::vector<Vector2> uv);
  const std::vector<Color>& colors() const { return colors_; }
  void setColors(std::vector<Color> colors);
  const std::vector<int>& triangles() const { return triangles_; }
  // Refused (with a log line, the old triangles stay) when the count is not a multiple of three
  // or an index names no vertex.
  bool setTriangles(std::vector<int> triangles);

  int vertexCount() const { return int(vertices_.size()); }
  int triangleCount() const { return int(triangles_.size() / 3); }
  // Empties every array.
  void clear();

  // Smooth normals: each vertex gets the area-weighted mean of the faces that use it.
  void recalculateNormals();
  void recalculateBounds();
  const Bounds& bounds() const { return bounds_; }

  // True when every array agrees with the vertex count and every index is in range; `why` says
  // what is wrong otherwise.
  bool isValid(std::string* why = nullptr) const;

  // Grows by one with every change, so the renderer re-uploads only changed meshes.
  uint64_t version() const { return version_; }

  // ---- primitives (centred on the origin, normals and uvs filled in) ----
  static std::shared_ptr<Mesh> cube(float size = 1.f);
  static std::shared_ptr<Mesh> sphere(float radius = 0.5f, int longitude = 24, int latitude = 16);
  // Upright along Y.
  static std::shared_ptr<Mesh> cylinder(float radius = 0.5f, float height = 2.f, int segments = 24);
  // In the XZ plane, facing up.
  static std::shared_ptr<Mesh> plane(float width = 10.f, float depth = 10.f, int subdivisions = 10);
  // In the XY plane, facing -Z (towards a camera that looks along +Z).
  static std::shared_ptr<Mesh> quad(float width = 1.f, float height = 1.f);

 private:
  friend class Meshes;
  void touch() { ++version_; }

  std::string name_;
  std::vector<Vector3> vertices_;
  std::vector<Vector3> normals_;
  std::vector<Vector2> uv_;
  std::vector<Color> colors_;
  std::vector<int> triangles_;
  Bounds bounds_;
  uint64_t version_ = 1;
};

class Meshes {
 public:
  // The shared mesh of that name (built-in primitive or meshes/NAME.json); nullptr with a log
  // line when there is none or its file is bad, nullptr without one for an empty name.
  static std::shared_ptr<Mesh> find(std::string_view name);
  // Registers a mesh made in code under its name (replacing nothing: a known name keeps its mesh,
  // which is returned).
  static std::shared_ptr<Mesh> add(std::shared_ptr<Mesh> mesh);
  static bool isShared(const Mesh* mesh);

  // Reads / writes the inline form described at the top of this file.
  static bool read(Mesh& out, const nlohmann::json& doc, FieldReader& reader);
  static nlohmann::json write(const Mesh& mesh);

  // Where mesh files are read from; the game's asset folder + "/meshes" by default.
  static void setRoot(std::string directory);
  static const std::string& root();
};

template <>
struct FieldCodec<std::shared_ptr<Mesh>> {
  static std::string typeName() { return "Mesh"; }
  static bool read(std::shared_ptr<Mesh>& out, const nlohmann::json& value, FieldReader& reader);
  static void write(const std::shared_ptr<Mesh>& value, nlohmann::json& out, FieldWriter& writer);
};

}  // namespace qz
