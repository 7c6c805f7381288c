/*
 * Describes the fields of the renderer components and implements their private material and mesh
 * copies, their bounds and the points of lines. Private copies are made lazily and put in place of
 * the shared pointer, so later readers of that field get the copy. Each renderer type supplies
 * only a local box; the common bounds() turns it into a world box.
 */
#include "platform/render_data/renderer.h"

#include "platform/engine/game_object.h"
#include "platform/reflect/reflect.h"
#include "platform/services/log.h"

namespace qz {

QZ_DESCRIBE(Renderer) {
  // The field is called "materials" though the member is sharedMaterials; the record of which
  // copies were made is not described.
  t.field("materials", &Renderer::sharedMaterials);
  t.field("shadowCastingMode", &Renderer::shadowCastingMode);
  t.field("receiveShadows", &Renderer::receiveShadows);
  t.field("sortingOrder", &Renderer::sortingOrder);
}

QZ_DESCRIBE(MeshFilter) { t.field("mesh", &MeshFilter::sharedMesh); }

QZ_DESCRIBE(MeshRenderer) { t.base<Renderer>(); }

QZ_DESCRIBE(SkinnedMeshRenderer) {
  t.base<Renderer>();
  t.field("mesh", &SkinnedMeshRenderer::sharedMesh);
}

QZ_DESCRIBE(LineRenderer) {
  t.base<Renderer>();
  t.field("positions", &LineRenderer::positions);
  t.field("startWidth", &LineRenderer::startWidth);
  t.field("endWidth", &LineRenderer::endWidth);
  t.field("startColor", &LineRenderer::startColor);
  t.field("endColor", &LineRenderer::endColor);
  t.field("useWorldSpace", &LineRenderer::useWorldSpace);
  t.field("loop", &LineRenderer::loop);
}

// ---------------------------------------------------------------- Renderer

std::shared_ptr<Material> Renderer::sharedMaterial() const {
  return sharedMaterials.empty() ? nullptr : sharedMaterials.front();
}

void Renderer::setSharedMaterial(std::shared_ptr<Material> m) {
  if (sharedMaterials.empty())
    sharedMaterials.push_back(std::move(m));
  else
    sharedMaterials.front() = std::move(m);
}

// Needs a slot below sharedMaterials.size(); both callers see to that. For example, the first call
// on material A stores copy A1 in the slot, the second finds A1 recorded and returns it, and after
// setSharedMaterial(B) the record no longer matches, so B is copied.
Material* Renderer::instanced(size_t slot) {
  std::shared_ptr<Material>& m = sharedMaterials[slot];
  if (!m) return nullptr;
  if (instances_.size() < sharedMaterials.size()) instances_.resize(sharedMaterials.size());
  // A slot reassigned since its copy was made gets a fresh copy of what it holds now.
  if (instances_[slot].lock() != m) {
    m = Material::instanceOf(*m);
    // Recorded weakly: the slot owns the copy, and the record serves only to recognise it. An
    // expired or never-filled record locks to null, which cannot equal the non-null slot.
    instances_[slot] = m;
  }
  return m.get();
}

Material* Renderer::material() { return sharedMaterials.empty() ? nullptr : instanced(0); }

// Keeps slot positions, so an empty slot yields a null entry. The pointers are not owned by the
// caller and last only while something still holds the materials.
std::vector<Material*> Renderer::materials() {
  std::vector<Material*> out;
  out.reserve(sharedMaterials.size());
  for (size_t i = 0; i < sharedMaterials.size(); ++i) out.push_back(instanced(i));
  return out;
}

Bounds Renderer::bounds() const {
  const Bounds local = localBounds();
  const Transform& t = transform();
  const Vector3 lo = local.min(), hi = local.max();
  // Starts as a point at the corner i = 0, and the loop adds the other seven. Each bit of i picks
  // high or low on one axis: i = 5 gives hi.x, lo.y, hi.z. All eight are needed because rotation
  // can make any corner the outermost.
  Bounds out = Bounds::fromMinMax(t.transformPoint(lo), t.transformPoint(lo));
  for (int i = 1; i < 8; ++i)
    out.encapsulate(t.transformPoint({(i & 1) ? hi.x : lo.x, (i & 2) ? hi.y : lo.y, (i & 4) ? hi.z : lo.z}));
  return out;
}

// ---------------------------------------------------------------- meshes

Mesh* MeshFilter::mesh() {
  if (!sharedMesh) return nullptr;
  if (Meshes::isShared(sharedMesh.get())) {
    auto own = std::make_shared<Mesh>(*sharedMesh);
    own->setName(sharedMesh->name() + " (Instance)");
    // MeshRenderer reads its mesh through this filter, so its bounds follow the copy from here on;
    // other holders keep the original.
    sharedMesh = std::move(own);
  }
  return sharedMesh.get();
}

Bounds MeshRenderer::localBounds() const {
  const MeshFilter* f = getComponent<MeshFilter>();
  return f && f->sharedMesh ? f->sharedMesh->bounds() : Bounds{};
}

Bounds SkinnedMeshRenderer::localBounds() const { return sharedMesh ? sharedMesh->bounds() : Bounds{}; }

// ---------------------------------------------------------------- lines

void LineRenderer::setPositionCount(int count) {
  if (count < 0) {
    Log::error("LineRenderer on '{}': position count {} is negative", gameObject().name(), count);
    return;
  }
  positions.resize(size_t(count), Vector3::zero());
}

void LineRenderer::setPosition(int index, const Vector3& p) {
  if (index < 0 || index >= positionCount()) {
    Log::error("LineRenderer on '{}': position {} is out of range (count {})", gameObject().name(), index,
               positionCount());
    return;
  }
  positions[size_t(index)] = p;
}

Vector3 LineRenderer::getPosition(int index) const {
  if (index < 0 || index >= positionCount()) {
    Log::error("LineRenderer on '{}': position {} is out of range (count {})", gameObject().name(), index,
               positionCount());
    return Vector3::zero();
  }
  return positions[size_t(index)];
}

void LineRenderer::setPositions(const std::vector<Vector3>& points) { positions = points; }

Bounds LineRenderer::localBounds() const {
  // front() below needs at least one point.
  if (positions.empty()) return {};
  // World-space points are taken back into local space because bounds() transforms the result
  // forward again. On a rotated object the world box can therefore be larger than the points' own
  // extent.
  auto local = [this](const Vector3& p) { return useWorldSpace ? transform().inverseTransformPoint(p) : p; };
  Bounds b = Bounds::fromMinMax(local(positions.front()), local(positions.front()));
  for (const Vector3& p : positions) b.encapsulate(local(p));
  return b;
}

}  // namespace qz
