/*
 * Builds tyre marks as quads in one mesh per wheel and drops each quad when its lifetime ends.
 * SkidTrail::lay joins the new edge to the last one and passes the piece to a SkidMarkMesh, which
 * it creates on first use. That component ages its pieces in update and rebuilds the mesh when the
 * set changes. It outlives the trail: release lets it destroy its object once it is empty.
 */
#include "presentation/skid_trail.h"

#include <algorithm>

#include "platform/engine/game_object.h"
#include "platform/engine/world.h"
#include "platform/render_data/mesh.h"
#include "platform/render_data/renderer.h"

namespace qz {

QZ_DESCRIBE(SkidMarkMesh) { SkidMarkMesh::describe(t); }

void SkidMarkMesh::describe(TypeBuilder<SkidMarkMesh>&) {}

void SkidMarkMesh::awake() { ensureMesh(); }

void SkidMarkMesh::ensureMesh() {
  if (mesh_) return;
  mesh_ = std::make_shared<Mesh>("Skid Marks");
  if (auto* filter = getComponent<MeshFilter>()) filter->setMesh(mesh_);
}

void SkidMarkMesh::add(const StripEdge& from, const StripEdge& to, float lifetime) {
  ensureMesh();
  pieces_.push_back({from, to, 0.f, lifetime, true});
  dirty_ = true;
}

void SkidMarkMesh::update() {
  const float dt = world().deltaTime();
  for (Piece& p : pieces_) {
    if (p.fresh) {
      p.fresh = false;
      continue;
    }
    p.age += dt;
  }
  const size_t before = pieces_.size();
  std::erase_if(pieces_, [](const Piece& p) { return !p.fresh && p.age >= p.lifetime; });
  // Erasing can only shrink the list, so comparing sizes is enough to detect a change.
  dirty_ = dirty_ || pieces_.size() != before;
  if (dirty_) rebuild();
  if (released_ && pieces_.empty() && !gameObject().destroyRequested()) world().destroy(&gameObject());
}

void SkidMarkMesh::rebuild() {
  dirty_ = false;
  ensureMesh();
  std::vector<Vector3> vertices;
  std::vector<Vector3> normals;
  std::vector<Vector2> uv;
  std::vector<int> triangles;
  vertices.reserve(pieces_.size() * 4);
  normals.reserve(pieces_.size() * 4);
  uv.reserve(pieces_.size() * 4);
  triangles.reserve(pieces_.size() * 6);
  for (const Piece& p : pieces_) {
    const int base = int(vertices.size());
    appendGroundStripPiece(p.from, p.to, vertices, normals, uv);
    // Each piece owns four vertices, so the second piece has base 4 and its triangles are 4, 5, 6
    // and 6, 7, 4.
    for (int k : {0, 1, 2, 2, 3, 0}) triangles.push_back(base + k);
  }
  mesh_->clear();
  mesh_->setVertices(std::move(vertices));
  mesh_->setNormals(std::move(normals));
  mesh_->setUV(std::move(uv));
  mesh_->setTriangles(std::move(triangles));
}

SkidTrail::SkidTrail(SkidTrail&& other) noexcept
    : skidding(other.skidding), lastPos(other.lastPos), marks_(other.marks_) {
  other.marks_.reset();
}

SkidTrail& SkidTrail::operator=(SkidTrail&& other) noexcept {
  if (this == &other) return *this;
  // The marks held so far lose their owner here; without the release their object would stay in
  // the world after its last piece ended.
  if (marks_) marks_->release();
  skidding = other.skidding;
  lastPos = other.lastPos;
  marks_ = other.marks_;
  other.marks_.reset();
  return *this;
}

SkidTrail::~SkidTrail() {
  if (marks_) marks_->release();
}

void SkidTrail::lay(World& world, const Quaternion& wheel, const Vector3& point, float halfWidth,
                    const std::shared_ptr<Material>& material, float lifetime) {
  const StripEdge now{point + wheel * Vector3{-halfWidth, 0.01f, 0.f}, point + wheel * Vector3{halfWidth, 0.01f, 0.f}};
  const StripEdge from = skidding != 0 ? StripEdge{lastPos[0], lastPos[1]} : now;
  skidding = 1;
  lastPos = {now.left, now.right};

  if (!marks_) {
    GameObject* holder = world.createObject("Skid Marks");
    // The filter has to exist before the mesh component: ensureMesh hands the mesh over only when
    // it creates it, so a filter added later would stay empty.
    holder->addComponent<MeshFilter>();
    auto* drawer = holder->addComponent<MeshRenderer>();
    drawer->shadowCastingMode = ShadowCastingMode::Off;
    if (material) drawer->setSharedMaterial(material);
    marks_ = holder->addComponent<SkidMarkMesh>();
  }
  marks_->add(from, now, lifetime);
}

int skidPiecesAlive(const World& world) {
  int n = 0;
  for (const auto& o : world.objects())
    if (auto* m = o->getComponent<SkidMarkMesh>(); m && !o->destroyRequested()) n += m->pieceCount();
  return n;
}

}  // namespace qz
