/*
 * Builds a tiled navigation mesh from triangles with Recast and answers path, nearest point, ray
 * and sliding queries on it with Detour. build() classifies triangles by slope, sorts them into
 * grid tiles, has buildTile() turn each tile into Detour data and creates the query object last.
 * The queries share that object and one filter, which each sets from its area mask before
 * searching. The NavMesh functions at the end forward to the mesh of the current NavigationSystem.
 */
#include "platform/nav/nav_mesh.h"

#include <DetourNavMesh.h>
#include <DetourNavMeshBuilder.h>
#include <DetourNavMeshQuery.h>
#include <Recast.h>

#include <algorithm>
#include <cfloat>
#include <cmath>

#include "platform/math/mathf.h"
#include "platform/nav/navigation_system.h"
#include "platform/services/log.h"

namespace qz {

namespace {

// Also sizes arrays on the stack in calculatePath() and raycast(), so raising it costs stack space
// there.
constexpr int kMaxPathPolys = 1024;
constexpr int kMaxCorners = 1024;
constexpr int kMaxQueryNodes = 4096;
constexpr int kVertsPerPoly = 6;
constexpr unsigned short kWalkableFlag = 1;  // area 0

void freeMesh(dtNavMesh* m) { dtFreeNavMesh(m); }
void freeQuery(dtNavMeshQuery* q) { dtFreeNavMeshQuery(q); }

Vector3 vec(const float* p) { return {p[0], p[1], p[2]}; }

// Smallest r with 2^r at least v: 1 gives 0, 5 gives 3 and 8 gives 3.
int ceilLog2(unsigned v) {
  int r = 0;
  while ((1u << r) < v) ++r;
  return r;
}

// Recast's working buffers for one tile, freed on every path out.
struct TileBuffers {
  rcHeightfield* solid = nullptr;
  rcCompactHeightfield* chf = nullptr;
  rcContourSet* cset = nullptr;
  rcPolyMesh* pmesh = nullptr;
  rcPolyMeshDetail* dmesh = nullptr;
  // The pointers start null and Recast's free functions accept null, so leaving after any stage is
  // fine.
  ~TileBuffers() {
    rcFreeHeightField(solid);
    rcFreeCompactHeightfield(chf);
    rcFreeContourSet(cset);
    rcFreePolyMesh(pmesh);
    rcFreePolyMeshDetail(dmesh);
  }
};

struct TileResult {
  // Null when the tile produced nothing. Otherwise the caller owns the block until the mesh
  // accepts it.
  unsigned char* data = nullptr;
  int size = 0;
  int polygons = 0;
};

// Runs Recast's stages for one tile: triangles to voxels, voxels to regions, regions to contours,
// contours to polygons, then packing for Detour. A failed stage or a tile without polygons gives
// an empty result, and build() carries on with the others.
TileResult buildTile(const rcConfig& base, int tx, int tz, const float* origin, const float* top,
                     const std::vector<float>& verts, const std::vector<int>& tris,
                     const std::vector<unsigned char>& areas, const NavMeshBuildSettings& s, int maxPolys) {
  rcConfig cfg = base;
  const float tileWorld = float(cfg.tileSize) * cfg.cs;
  // The box is widened by the border on both sides, so neighbouring tiles see the same geometry at
  // their seam. With cells of 0.5, tileSize 64 and a border of 4, tile 1 covers 32 to 64 from the
  // origin and rasterises 30 to 66, which is 72 cells, matching cfg.width.
  cfg.bmin[0] = origin[0] + float(tx) * tileWorld - float(cfg.borderSize) * cfg.cs;
  cfg.bmin[1] = origin[1];
  cfg.bmin[2] = origin[2] + float(tz) * tileWorld - float(cfg.borderSize) * cfg.cs;
  cfg.bmax[0] = origin[0] + float(tx + 1) * tileWorld + float(cfg.borderSize) * cfg.cs;
  cfg.bmax[1] = top[1];
  cfg.bmax[2] = origin[2] + float(tz + 1) * tileWorld + float(cfg.borderSize) * cfg.cs;

  rcContext ctx(false);
  TileBuffers b;
  b.solid = rcAllocHeightfield();
  if (!b.solid || !rcCreateHeightfield(&ctx, *b.solid, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch))
    return {};
  // verts is the whole scene's array; tris holds only this tile's triangles, with indices into it.
  if (!rcRasterizeTriangles(&ctx, verts.data(), int(verts.size() / 3), tris.data(), areas.data(),
                            int(tris.size() / 3), *b.solid, cfg.walkableClimb))
    return {};
  // Has to come before the ledge filter, because it can make spans walkable again that the ledge
  // filter had ruled out.
  rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *b.solid);
  rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *b.solid);
  rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *b.solid);

  b.chf = rcAllocCompactHeightfield();
  if (!b.chf || !rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *b.solid, *b.chf)) return {};
  // Pulls the walkable area back from walls and edges by the agent's radius, so queries can treat
  // the agent as a point. It must precede the regions, which are built from what remains.
  if (!rcErodeWalkableArea(&ctx, cfg.walkableRadius, *b.chf)) return {};
  // rcBuildRegions() works from this distance field, so it has to exist first.
  if (!rcBuildDistanceField(&ctx, *b.chf)) return {};
  if (!rcBuildRegions(&ctx, *b.chf, cfg.borderSize, cfg.minRegionArea, cfg.mergeRegionArea)) return {};

  b.cset = rcAllocContourSet();
  if (!b.cset || !rcBuildContours(&ctx, *b.chf, cfg.maxSimplificationError, cfg.maxEdgeLen, *b.cset)) return {};
  if (b.cset->nconts == 0) return {};
  b.pmesh = rcAllocPolyMesh();
  if (!b.pmesh || !rcBuildPolyMesh(&ctx, *b.cset, cfg.maxVertsPerPoly, *b.pmesh)) return {};
  b.dmesh = rcAllocPolyMeshDetail();
  if (!b.dmesh ||
      !rcBuildPolyMeshDetail(&ctx, *b.pmesh, *b.chf, cfg.detailSampleDist, cfg.detailSampleMaxError, *b.dmesh))
    return {};
  if (b.pmesh->npolys == 0) return {};
  // Polygon indices must fit the bits that build() left for them in a reference.
  if (b.pmesh->npolys > maxPolys) {
    Log::error("navigation mesh: tile ({}, {}) has {} polygons, more than the {} a tile can hold; it is left out",
               tx, tz, b.pmesh->npolys, maxPolys);
    return {};
  }
  // Gives walkable polygons area 0 and the matching flag bit, 1 << 0. Without a flag, the filter's
  // include mask would reject them in every query.
  for (int i = 0; i < b.pmesh->npolys; ++i) {
    if (b.pmesh->areas[i] == RC_WALKABLE_AREA) {
      b.pmesh->areas[i] = 0;
      b.pmesh->flags[i] = kWalkableFlag;
    }
  }

  dtNavMeshCreateParams params{};
  params.verts = b.pmesh->verts;
  params.vertCount = b.pmesh->nverts;
  params.polys = b.pmesh->polys;
  params.polyAreas = b.pmesh->areas;
  params.polyFlags = b.pmesh->flags;
  params.polyCount = b.pmesh->npolys;
  params.nvp = b.pmesh->nvp;
  params.detailMeshes = b.dmesh->meshes;
  params.detailVerts = b.dmesh->verts;
  params.detailVertsCount = b.dmesh->nverts;
  params.detailTris = b.dmesh->tris;
  params.detailTriCount = b.dmesh->ntris;
  // Detour takes these in world units, unlike the cell counts in cfg.
  params.walkableHeight = s.agentHeight;
  params.walkableRadius = s.agentRadius;
  params.walkableClimb = s.agentClimb;
  params.tileX = tx;
  // Detour's second tile coordinate runs along world z.
  params.tileY = tz;
  params.tileLayer = 0;
  rcVcopy(params.bmin, b.pmesh->bmin);
  rcVcopy(params.bmax, b.pmesh->bmax);
  params.cs = cfg.cs;
  params.ch = cfg.ch;
  params.buildBvTree = true;
  TileResult out;
  if (!dtCreateNavMeshData(&params, &out.data, &out.size)) return {};
  out.polygons = b.pmesh->npolys;
  return out;
}

}  // namespace

// ---------------------------------------------------------------- NavMeshPath

float NavMeshPath::length() const {
  // Sums the straight pieces between corners; fewer than two corners give 0.
  float total = 0.f;
  for (size_t i = 1; i < corners.size(); ++i) total += Vector3::distance(corners[i - 1], corners[i]);
  return total;
}

// ---------------------------------------------------------------- NavMeshData

NavMeshData::NavMeshData()
    : mesh_(nullptr, &freeMesh), query_(nullptr, &freeQuery), filter_(std::make_unique<dtQueryFilter>()) {}

// Defined where the Detour headers are included, since deleting the filter needs its complete
// type.
NavMeshData::~NavMeshData() = default;

// Replaces any earlier mesh. Returns false for unusable settings, no usable triangles, too many
// tiles, a Detour failure or a result without polygons. Queries test the query object and polygon
// count, so after a failed build they find nothing.
bool NavMeshData::build(const std::vector<Vector3>& vertices, const std::vector<int>& triangles,
                        const NavMeshBuildSettings& s) {
  // The query refers to the mesh, so it goes first.
  query_.reset();
  mesh_.reset();
  polygonCount_ = tileCount_ = 0;
  settings_ = s;
  // Written as negated comparisons so that NaN is refused as well.
  if (!(s.cellSize > 0.f) || !(s.cellHeight > 0.f) || s.tileSize < 8) {
    Log::error("navigation mesh: cell size {}, cell height {} and tile size {} must be positive (tiles >= 8)",
               s.cellSize, s.cellHeight, s.tileSize);
    return false;
  }

  // Walkable triangles: facing up or down within the slope (the top of any closed shape wins its
  // column, so the winding of the source does not matter).
  std::vector<float> verts;
  verts.reserve(vertices.size() * 3);
  for (const Vector3& v : vertices) verts.insert(verts.end(), {v.x, v.y, v.z});
  std::vector<int> tris;
  std::vector<unsigned char> areas;
  // A triangle's slope is the angle between its normal and the vertical. With a limit of 45
  // degrees the cosine is about 0.707; a 30 degree ramp has 0.866 and passes, a 60 degree one has
  // 0.5 and does not.
  const float cosSlope = std::cos(s.agentSlope * Mathf::Deg2Rad);
  for (size_t t = 0; t + 2 < triangles.size(); t += 3) {
    const int a = triangles[t], b = triangles[t + 1], c = triangles[t + 2];
    // Triangles with an index outside the vertex array are skipped, and so are one or two leftover
    // indices at the end of the list.
    if (a < 0 || b < 0 || c < 0 || size_t(std::max({a, b, c})) >= vertices.size()) continue;
    const Vector3 n = Vector3::cross(vertices[size_t(b)] - vertices[size_t(a)], vertices[size_t(c)] - vertices[size_t(a)]);
    const float len = n.magnitude();
    // The cross product's length is twice the area, so this drops triangles collapsed to a line or
    // point.
    if (len < 1e-12f) continue;
    tris.insert(tris.end(), {a, b, c});
    // Steep triangles stay in the list as unwalkable, so they still act as obstacles. tris and
    // areas must grow together: one area for every three indices.
    areas.push_back(std::fabs(n.y) >= cosSlope * len ? RC_WALKABLE_AREA : RC_NULL_AREA);
  }
  if (tris.empty()) {
    Log::warning("navigation mesh: the scene has no static geometry to walk on");
    return false;
  }

  float bmin[3], bmax[3];
  rcCalcBounds(verts.data(), int(vertices.size()), bmin, bmax);
  bmax[1] += s.agentHeight;  // room above the highest surface
  int gw = 0, gh = 0;
  rcCalcGridSize(bmin, bmax, s.cellSize, &gw, &gh);
  const int ts = s.tileSize;
  // Rounds up so a partly filled last tile counts: 130 cells with tiles of 64 need 3.
  const int tilesX = (gw + ts - 1) / ts, tilesZ = (gh + ts - 1) / ts;
  // A polygon reference holds the tile and polygon index in 22 bits (the rest is a salt).
  const int tileBits = std::min(ceilLog2(unsigned(tilesX * tilesZ)), 14);
  // Fewer tiles leave room for more polygons in each. A 3 x 2 grid needs 3 bits, leaving 19, or
  // 524288 polygons per tile; at the cap of 14 bits only 8 remain, or 256.
  const int polyBits = 22 - tileBits;
  // Can only be true once the cap of 14 bits has cut tileBits short, meaning more than 16384
  // tiles.
  if (tilesX * tilesZ > (1 << tileBits)) {
    Log::error("navigation mesh: {} x {} tiles are too many; raise the tile or cell size", tilesX, tilesZ);
    return false;
  }

  dtNavMeshParams params{};
  // buildTile() measures from the same corner, which keeps tile data and mesh grid aligned.
  rcVcopy(params.orig, bmin);
  params.tileWidth = float(ts) * s.cellSize;
  params.tileHeight = float(ts) * s.cellSize;
  params.maxTiles = 1 << tileBits;
  params.maxPolys = 1 << polyBits;
  mesh_.reset(dtAllocNavMesh());
  if (!mesh_ || dtStatusFailed(mesh_->init(&params))) {
    Log::error("navigation mesh: Detour refused the mesh parameters");
    mesh_.reset();
    return false;
  }

  rcConfig cfg{};
  cfg.cs = s.cellSize;
  cfg.ch = s.cellHeight;
  cfg.walkableSlopeAngle = s.agentSlope;
  // Height and radius round up and climb rounds down, so the voxel agent is never more capable
  // than the real one. With cells 0.25 high, a height of 1.9 becomes 8 cells and a climb of 0.4
  // becomes 1.
  cfg.walkableHeight = int(std::ceil(s.agentHeight / s.cellHeight));
  cfg.walkableClimb = int(std::floor(s.agentClimb / s.cellHeight));
  cfg.walkableRadius = int(std::ceil(s.agentRadius / s.cellSize));
  cfg.maxEdgeLen = int(12.f / s.cellSize);
  cfg.maxSimplificationError = 1.3f;
  // Recast counts region areas in cells, so the world area is divided by the area of one cell.
  cfg.minRegionArea = int(s.minRegionArea / (s.cellSize * s.cellSize));
  cfg.mergeRegionArea = int(20.f / (s.cellSize * s.cellSize));
  cfg.maxVertsPerPoly = kVertsPerPoly;
  cfg.tileSize = ts;
  // Erosion eats walkableRadius cells in from the edge of the rasterised box; the extra cells keep
  // that effect clear of the tile itself.
  cfg.borderSize = cfg.walkableRadius + 3;
  cfg.width = ts + cfg.borderSize * 2;
  cfg.height = ts + cfg.borderSize * 2;
  cfg.detailSampleDist = s.cellSize * 6.f;
  cfg.detailSampleMaxError = s.cellHeight;

  // Each tile rasterises only the triangles that reach into it (its border included).
  std::vector<std::vector<int>> perTile(size_t(tilesX * tilesZ));
  std::vector<std::vector<unsigned char>> perTileAreas(perTile.size());
  const float tileWorld = float(ts) * s.cellSize, border = float(cfg.borderSize) * s.cellSize;
  for (size_t t = 0; t < areas.size(); ++t) {
    float lo[2] = {FLT_MAX, FLT_MAX}, hi[2] = {-FLT_MAX, -FLT_MAX};
    for (int k = 0; k < 3; ++k) {
      const Vector3& v = vertices[size_t(tris[t * 3 + size_t(k)])];
      lo[0] = std::min(lo[0], v.x), hi[0] = std::max(hi[0], v.x);
      lo[1] = std::min(lo[1], v.z), hi[1] = std::max(hi[1], v.z);
    }
    // With tiles 32 wide and a border of 2, a triangle from 33 to 40 lies in tile 1 but also
    // reaches tile 0's border: floor(31 / 32) = 0 and floor(42 / 32) = 1, so both get it. The
    // outer limits keep the indices on the grid.
    const int x0 = std::max(0, int(std::floor((lo[0] - border - bmin[0]) / tileWorld)));
    const int x1 = std::min(tilesX - 1, int(std::floor((hi[0] + border - bmin[0]) / tileWorld)));
    const int z0 = std::max(0, int(std::floor((lo[1] - border - bmin[2]) / tileWorld)));
    const int z1 = std::min(tilesZ - 1, int(std::floor((hi[1] + border - bmin[2]) / tileWorld)));
    for (int z = z0; z <= z1; ++z)
      for (int x = x0; x <= x1; ++x) {
        auto& list = perTile[size_t(z * tilesX + x)];
        list.insert(list.end(), {tris[t * 3], tris[t * 3 + 1], tris[t * 3 + 2]});
        perTileAreas[size_t(z * tilesX + x)].push_back(areas[t]);
      }
  }

  for (int z = 0; z < tilesZ; ++z)
    for (int x = 0; x < tilesX; ++x) {
      const size_t i = size_t(z * tilesX + x);
      if (perTile[i].empty()) continue;
      TileResult r = buildTile(cfg, x, z, bmin, bmax, verts, perTile[i], perTileAreas[i], s, params.maxPolys);
      if (!r.data) continue;
      // With DT_TILE_FREE_DATA the mesh takes over the block, but only if the call succeeds; after
      // a failure it must be freed here.
      if (dtStatusFailed(mesh_->addTile(r.data, r.size, DT_TILE_FREE_DATA, 0, nullptr))) {
        dtFree(r.data);
        continue;
      }
      ++tileCount_;
      polygonCount_ += r.polygons;
    }

  query_.reset(dtAllocNavMeshQuery());
  if (!query_ || dtStatusFailed(query_->init(mesh_.get(), kMaxQueryNodes))) {
    Log::error("navigation mesh: Detour could not make its query");
    query_.reset();
    polygonCount_ = 0;
    return false;
  }
  // Mesh and query still exist at this point; the zero count is what makes nearest() and
  // samplePosition() give up early.
  if (polygonCount_ == 0) {
    Log::warning("navigation mesh: no walkable surface came out of {} triangles", areas.size());
    return false;
  }
  return true;
}

void NavMeshData::setFilter(int areaMask) const {
  // Polygons of area i carry flag 1 << i.
  filter_->setIncludeFlags(static_cast<unsigned short>(areaMask & 0xFFFF));
  filter_->setExcludeFlags(0);
}

// Snaps a point to the mesh within the fixed search box. Returns 0, and leaves onMesh alone, when
// nothing allowed by the mask is in reach.
uint64_t NavMeshData::nearest(Vector3 point, int areaMask, Vector3& onMesh) const {
  if (!query_ || polygonCount_ == 0) return 0;
  setFilter(areaMask);
  const float center[3] = {point.x, point.y, point.z};
  const float extents[3] = {kQueryExtentXZ, kQueryExtentY, kQueryExtentXZ};
  dtPolyRef ref = 0;
  float nearestPt[3];
  // Detour reports success even when the box holds no polygon, so the reference has to be tested
  // too.
  if (dtStatusFailed(query_->findNearestPoly(center, extents, filter_.get(), &ref, nearestPt)) || !ref) return 0;
  onMesh = vec(nearestPt);
  return ref;
}

// Snaps both ends to the mesh, finds the chain of polygons between them, then pulls a line tight
// through it to get the corners. When it returns false, no corners have been added.
bool NavMeshData::calculatePath(Vector3 from, Vector3 to, int areaMask, NavMeshPath& path) const {
  path.clearCorners();
  Vector3 start, end;
  const dtPolyRef startRef = dtPolyRef(nearest(from, areaMask, start));
  const dtPolyRef endRef = dtPolyRef(nearest(to, areaMask, end));
  if (!startRef || !endRef) return false;
  setFilter(areaMask);
  const float s[3] = {start.x, start.y, start.z};
  float e[3] = {end.x, end.y, end.z};
  dtPolyRef polys[kMaxPathPolys];
  int count = 0;
  const dtStatus status = query_->findPath(startRef, endRef, s, e, filter_.get(), polys, &count, kMaxPathPolys);
  if (dtStatusFailed(status) || count == 0) return false;
  // If the goal cannot be reached, Detour still succeeds with a chain to the polygon nearest it,
  // so the last entry is compared with the goal's.
  const bool partial = dtStatusDetail(status, DT_PARTIAL_RESULT) || polys[count - 1] != endRef;
  if (polys[count - 1] != endRef) {
    // End at the reachable point nearest the goal.
    float c[3];
    // The corner search needs an end point on the last polygon; otherwise the path would aim at a
    // goal outside the chain.
    if (dtStatusSucceed(query_->closestPointOnPoly(polys[count - 1], e, c, nullptr))) rcVcopy(e, c);
  }
  float straight[kMaxCorners * 3];
  int corners = 0;
  if (dtStatusFailed(query_->findStraightPath(s, e, polys, count, straight, nullptr, nullptr, &corners, kMaxCorners)) ||
      corners == 0)
    return false;
  for (int i = 0; i < corners; ++i) path.corners.push_back(vec(&straight[i * 3]));
  path.status = partial ? NavMeshPathStatus::PathPartial : NavMeshPathStatus::PathComplete;
  return true;
}

bool NavMeshData::samplePosition(Vector3 point, float maxDistance, NavMeshHit& hit, int areaMask) const {
  hit = {};
  hit.position = {Mathf::Infinity, Mathf::Infinity, Mathf::Infinity};
  // A caller that ignores the return value sees an infinite distance, not a plausible hit.
  hit.distance = Mathf::Infinity;
  if (!query_ || polygonCount_ == 0 || !(maxDistance > 0.f)) return false;
  setFilter(areaMask);
  const float center[3] = {point.x, point.y, point.z};
  const float extents[3] = {maxDistance, maxDistance, maxDistance};
  dtPolyRef ref = 0;
  float nearestPt[3];
  if (dtStatusFailed(query_->findNearestPoly(center, extents, filter_.get(), &ref, nearestPt)) || !ref) return false;
  const Vector3 p = vec(nearestPt);
  const float d = Vector3::distance(p, point);
  // The search volume is a box, whose corners lie further away than maxDistance. With a limit of
  // 1, a point offset by (0.8, 0.8, 0) is inside the box but about 1.13 away, so it is refused.
  if (d > maxDistance) return false;
  hit.position = p;
  hit.normal = Vector3::up();
  hit.distance = d;
  hit.hit = true;
  return true;
}

// Returns true when the way along the mesh is blocked and false when the end is reached. The start
// is snapped to the mesh, and distances are measured from that snapped point.
bool NavMeshData::raycast(Vector3 from, Vector3 to, NavMeshHit& hit, int areaMask) const {
  hit = {};
  Vector3 start;
  const dtPolyRef startRef = dtPolyRef(nearest(from, areaMask, start));
  if (!startRef) {
    hit.position = from;
    hit.hit = true;  // off the mesh: blocked where it starts
    return true;
  }
  setFilter(areaMask);
  const float s[3] = {start.x, start.y, start.z};
  const float e[3] = {to.x, to.y, to.z};
  float t = 0.f, normal[3] = {0, 0, 0};
  dtPolyRef visited[kMaxPathPolys];
  int count = 0;
  if (dtStatusFailed(query_->raycast(startRef, s, e, filter_.get(), &t, normal, visited, &count, kMaxPathPolys)))
    return false;
  // Detour leaves t at FLT_MAX when the ray meets no wall; otherwise t is the fraction of the way
  // to the wall.
  if (t == FLT_MAX) {
    hit.position = to;
    hit.distance = Vector3::distance(start, to);
    return false;
  }
  // Lies on the straight line between both ends, so its height is interpolated and not read from
  // the mesh. With t = 0.25, a ray from x = 0 to x = 8 stops at x = 2.
  hit.position = Vector3::lerpUnclamped(start, to, t);
  hit.normal = vec(normal);
  hit.distance = Vector3::distance(start, hit.position);
  hit.hit = true;
  return true;
}

// Slides from one point towards another without leaving the mesh. poly must be the polygon that
// from lies on; the returned one belongs to out and serves as poly for the next step. If Detour
// fails, out stays at from and poly comes back unchanged.
uint64_t NavMeshData::moveAlongSurface(uint64_t poly, Vector3 from, Vector3 to, int areaMask, Vector3& out) const {
  out = from;
  if (!query_ || !poly) return 0;
  setFilter(areaMask);
  const float s[3] = {from.x, from.y, from.z};
  const float e[3] = {to.x, to.y, to.z};
  float result[3];
  dtPolyRef visited[16];
  int count = 0;
  if (dtStatusFailed(query_->moveAlongSurface(dtPolyRef(poly), s, e, filter_.get(), result, visited, &count, 16)) ||
      count == 0)
    return poly;
  const dtPolyRef reached = visited[count - 1];
  float h = result[1];
  // Detour's slide does not settle the point on the surface, so the height is read from the
  // polygon reached. If that fails, the slide's own height stays.
  if (dtStatusSucceed(query_->getPolyHeight(reached, result, &h))) result[1] = h;
  out = vec(result);
  return reached;
}

// ---------------------------------------------------------------- NavMesh

namespace {
const NavMeshData* currentMesh() {
  NavigationSystem* nav = NavigationSystem::current();
  if (!nav) {
    Log::error("path query without a navigation system in the world");
    return nullptr;
  }
  // Goes through ensureBuilt() on each query instead of keeping a pointer to the mesh between
  // calls.
  return &nav->ensureBuilt();
}
}  // namespace

bool NavMesh::calculatePath(Vector3 from, Vector3 to, int areaMask, NavMeshPath& path) {
  // Cleared before the lookup, so a missing navigation system does not leave an earlier path in
  // place.
  path.clearCorners();
  const NavMeshData* m = currentMesh();
  return m && m->calculatePath(from, to, areaMask, path);
}

bool NavMesh::samplePosition(Vector3 point, float maxDistance, NavMeshHit& hit, int areaMask) {
  hit = {};
  const NavMeshData* m = currentMesh();
  return m && m->samplePosition(point, maxDistance, hit, areaMask);
}

bool NavMesh::raycast(Vector3 from, Vector3 to, NavMeshHit& hit, int areaMask) {
  // Reset first for the same reason: hit holds no older result when there is no mesh to ask.
  hit = {};
  const NavMeshData* m = currentMesh();
  return m && m->raycast(from, to, hit, areaMask);
}

}  // namespace qz
