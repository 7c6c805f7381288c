/*
 * Builds coarse copies of a group of meshes by clustering their vertices on one shared grid. A
 * first pass finds the joint bounds of the usable parts, a second sums vertex positions per cell
 * across them, and a third builds each part's coarse mesh from the cell means. The third pass must
 * wait until the second has seen all parts, since a cell's mean is not final before then. Normals,
 * texture coordinates and colours are averaged within one part, per cell and attribute class.
 */
#include "platform/render_data/mesh_lod.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <unordered_set>

namespace qz {

namespace {

constexpr int kMaxCells = 1 << 20;  // 20 bits per axis of a cell's key
// Texture coordinates closer than this share a cell's vertex: far enough apart, they are
// another island of the texture.
constexpr float kUvBinsPerUnit = 8.f;

struct CellSum {
  Vector3 position;
  int count = 0;
};

// A cell and the attribute class of a vertex in it.
struct VertexKey {
  uint64_t cell;
  uint32_t attributes;
  bool operator==(const VertexKey&) const = default;
};
struct VertexKeyHash {
  size_t operator()(const VertexKey& k) const { return std::hash<uint64_t>{}(k.cell * 0x9E3779B97F4A7C15ull ^ k.attributes); }
};

struct Triangle {
  std::array<int, 3> v;
  bool operator==(const Triangle&) const = default;
};
struct TriangleHash {
  size_t operator()(const Triangle& t) const {
    return std::hash<uint64_t>{}((uint64_t(uint32_t(t.v[0])) * 0x9E3779B97F4A7C15ull) ^ (uint64_t(uint32_t(t.v[1])) << 21) ^
                                 uint64_t(uint32_t(t.v[2])));
  }
};

// Which way a normal points most (six ways), or 6 without normals.
uint32_t normalBin(const std::vector<Vector3>& normals, size_t i) {
  if (normals.empty()) return 6;
  const Vector3 n = normals[i];
  const float ax = std::fabs(n.x), ay = std::fabs(n.y), az = std::fabs(n.z);
  // Ties go to x, then y, so (0.2, -0.9, 0.1) gives 3 and a zero normal gives 0.
  if (ax >= ay && ax >= az) return n.x >= 0 ? 0 : 1;
  if (ay >= az) return n.y >= 0 ? 2 : 3;
  return n.z >= 0 ? 4 : 5;
}

uint32_t uvBin(const std::vector<Vector2>& uv, size_t i) {
  if (uv.empty()) return 0;
  // Floor keeps the bins equally wide below zero, and the mask wraps them into 10 bits: 0.3 gives
  // bin 2, -0.1 gives 1023.
  const auto bin = [](float t) { return uint32_t(int64_t(std::floor(t * kUvBinsPerUnit)) & 0x3ff); };
  return bin(uv[i].x) | bin(uv[i].y) << 10;
}

}  // namespace

std::vector<std::shared_ptr<Mesh>> clusterMeshes(const std::vector<const Mesh*>& parts, int cells) {
  std::vector<std::shared_ptr<Mesh>> out(parts.size());
  std::vector<bool> usable(parts.size(), false);
  Vector3 lo{1e30f, 1e30f, 1e30f}, hi{-1e30f, -1e30f, -1e30f};
  for (size_t p = 0; p < parts.size(); ++p) {
    const Mesh* m = parts[p];
    if (!m || m->triangleCount() == 0 || !m->isValid()) continue;
    usable[p] = true;
    // The bounds come from vertices that triangles use, so a stray vertex does not stretch the
    // grid.
    for (int i : m->triangles()) lo = Vector3::min(lo, m->vertices()[size_t(i)]), hi = Vector3::max(hi, m->vertices()[size_t(i)]);
  }
  cells = std::clamp(cells, 1, kMaxCells);
  const Vector3 size = hi - lo;
  const float longest = std::max({size.x, size.y, size.z});
  // Without a usable part the bounds stay inverted and the longest side is negative; the test also
  // stops NaN and a cell size of zero.
  if (!(longest > 0.f) || !std::isfinite(longest)) return out;
  const float cellSize = longest / float(cells);
  const auto cellOf = [&](Vector3 v) {
    // The far edge lands one past the last cell, hence the clamp: with 4 cells over 2 units, an
    // offset of 2 gives 4 and becomes 3.
    const auto axis = [&](float t, float from) { return uint64_t(std::clamp(int((t - from) / cellSize), 0, cells - 1)); };
    return axis(v.x, lo.x) << 42 | axis(v.y, lo.y) << 21 | axis(v.z, lo.z);
  };

  // Every part's vertices move to the mean of their cell over all parts, so parts stay joined.
  std::unordered_map<uint64_t, CellSum> means;
  for (size_t p = 0; p < parts.size(); ++p) {
    if (!usable[p]) continue;
    const auto& v = parts[p]->vertices();
    std::vector<bool> counted(v.size(), false);
    for (int i : parts[p]->triangles()) {
      // A vertex counts once per part, or those shared by many triangles would pull the mean
      // towards them.
      if (counted[size_t(i)]) continue;
      counted[size_t(i)] = true;
      CellSum& s = means[cellOf(v[size_t(i)])];
      s.position += v[size_t(i)];
      ++s.count;
    }
  }

  for (size_t p = 0; p < parts.size(); ++p) {
    if (!usable[p]) continue;
    const Mesh& m = *parts[p];
    const auto& v = m.vertices();
    const auto& n = m.normals();
    const auto& uv = m.uv();
    const auto& col = m.colors();
    // Each source vertex's coarse vertex, and the sums its attributes are the mean of.
    std::unordered_map<VertexKey, int, VertexKeyHash> slots;
    std::vector<uint64_t> slotCell;
    std::vector<Vector3> nSum;
    std::vector<Vector2> uvSum;
    std::vector<Color> colSum;
    std::vector<int> members;
    std::vector<int> slotOf(v.size(), -1);
    for (int i : m.triangles()) {
      const size_t s = size_t(i);
      if (slotOf[s] >= 0) continue;
      const uint64_t cell = cellOf(v[s]);
      // The normal's bin needs 3 bits, so the texture bin starts above it. The slot number is
      // taken only for a new key and equals the index its sums get below.
      const auto [it, added] = slots.try_emplace(VertexKey{cell, normalBin(n, s) | uvBin(uv, s) << 3}, int(slotCell.size()));
      if (added) {
        slotCell.push_back(cell);
        nSum.push_back({}), uvSum.push_back({}), colSum.push_back({0, 0, 0, 0}), members.push_back(0);
      }
      const size_t k = size_t(it->second);
      slotOf[s] = it->second;
      if (!n.empty()) nSum[k] += n[s];
      if (!uv.empty()) uvSum[k] = uvSum[k] + uv[s];
      if (!col.empty()) colSum[k] = colSum[k] + col[s];
      ++members[k];
    }

    // Triangles whose corners fall in three cells stay; one seen before (same corners, same
    // turn) is dropped.
    std::vector<int> used(slotCell.size(), -1);
    std::vector<int> tris;
    std::unordered_set<Triangle, TriangleHash> seen;
    const auto& t = m.triangles();
    for (size_t i = 0; i + 2 < t.size(); i += 3) {
      Triangle tri{{slotOf[size_t(t[i])], slotOf[size_t(t[i + 1])], slotOf[size_t(t[i + 2])]}};
      const uint64_t a = slotCell[size_t(tri.v[0])], b = slotCell[size_t(tri.v[1])], c = slotCell[size_t(tri.v[2])];
      // Cells are compared, not slots: two slots of one cell share a position, so such a triangle
      // would have no area.
      if (a == b || b == c || a == c) continue;
      Triangle turned = tri;
      // Starting from the smallest index turns both (5, 2, 7) and (7, 5, 2) into (2, 7, 5), while
      // the opposite turn (5, 7, 2) becomes (2, 5, 7) and stays a separate face.
      std::rotate(turned.v.begin(), std::min_element(turned.v.begin(), turned.v.end()), turned.v.end());
      if (!seen.insert(turned).second) continue;
      for (int s : tri.v) tris.push_back(s);
    }
    if (tris.empty()) continue;

    // Only the coarse vertices the kept triangles use.
    std::vector<Vector3> outV, outN;
    std::vector<Vector2> outUV;
    std::vector<Color> outCol;
    for (int& s : tris) {
      const size_t k = size_t(s);
      // A slot's first use gives it the next output index; after that, s is rewritten in place
      // from slot to output index.
      if (used[k] < 0) {
        used[k] = int(outV.size());
        const CellSum& cs = means[slotCell[k]];
        const float share = 1.f / float(members[k]);
        outV.push_back(cs.position / float(cs.count));
        if (!n.empty()) {
          const Vector3 dir = nSum[k].normalized();
          // Normals that cancel out give no unit vector, so up takes their place.
          outN.push_back(dir.sqrMagnitude() > 0.5f ? dir : Vector3::up());
        }
        if (!uv.empty()) outUV.push_back(uvSum[k] * share);
        if (!col.empty()) outCol.push_back(colSum[k] * share);
      }
      s = used[k];
    }
    auto coarse = std::make_shared<Mesh>(m.name() + " (" + std::to_string(cells) + " cells)");
    // Vertices go in before triangles, because setTriangles refuses an index that names no vertex;
    // a refusal leaves the part null.
    coarse->setVertices(std::move(outV));
    coarse->setNormals(std::move(outN));
    coarse->setUV(std::move(outUV));
    coarse->setColors(std::move(outCol));
    if (coarse->setTriangles(std::move(tris))) out[p] = std::move(coarse);
  }
  return out;
}

}  // namespace qz
