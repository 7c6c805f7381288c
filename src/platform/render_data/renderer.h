#pragma once
// What draws an object: mesh renderers (with the object's MeshFilter), skinned mesh renderers
// (their own mesh) and line renderers (a polyline). They are data for the desktop renderer,
// which draws every active and enabled one with its materials.
//
// Materials: `sharedMaterials` are the materials as assigned (shared by name unless assigned
// otherwise). material() / materials() give this renderer private copies, made on first use;
// from then on the renderer draws with those copies and sharedMaterials holds them, so painting
// them changes this renderer alone.
#include <memory>
#include <vector>

#include "platform/engine/component.h"
#include "platform/math/color.h"
#include "platform/math/vector3.h"
#include "platform/physics/bounds.h"
#include "platform/reflect/field_codec.h"
#include "platform/render_data/material.h"
#include "platform/render_data/mesh.h"

namespace qz {

enum class ShadowCastingMode { Off, On, TwoSided, ShadowsOnly };
QZ_ENUM(ShadowCastingMode, "Off", "On", "TwoSided", "ShadowsOnly");

class Renderer : public Component {
 public:
  std::vector<std::shared_ptr<Material>> sharedMaterials;
  ShadowCastingMode shadowCastingMode = ShadowCastingMode::On;
  bool receiveShadows = true;
  int sortingOrder = 0;

  // Slot 0; null when there is none.
  std::shared_ptr<Material> sharedMaterial() const;
  // Sets slot 0 (adding it when the list is empty).
  void setSharedMaterial(std::shared_ptr<Material> m);

  // This renderer's own copy of slot 0 / of every slot (see the top of the file); null for an
  // empty slot 0.
  Material* material();
  std::vector<Material*> materials();

  bool castShadows() const { return shadowCastingMode != ShadowCastingMode::Off; }

  // The box of what it draws, in its object's local space / in world space.
  virtual Bounds localBounds() const { return {}; }
  Bounds bounds() const;

 protected:
  Renderer() = default;

 private:
  Material* instanced(size_t slot);
  std::vector<std::weak_ptr<Material>> instances_;  // the copies this renderer made, by slot
};

// Holds the mesh a MeshRenderer on the same object draws.
class MeshFilter : public Component {
 public:
  std::shared_ptr<Mesh> sharedMesh;

  void setMesh(std::shared_ptr<Mesh> m) { sharedMesh = std::move(m); }
  // A mesh of this filter's own to edit: a named (shared) mesh is copied on first use; a mesh
  // made at run time is returned as it is. Null without a mesh.
  Mesh* mesh();
};

class MeshRenderer : public Renderer {
 public:
  Bounds localBounds() const override;
};

class SkinnedMeshRenderer : public Renderer {
 public:
  std::shared_ptr<Mesh> sharedMesh;
  Bounds localBounds() const override;
};

class LineRenderer : public Renderer {
 public:
  std::vector<Vector3> positions;
  float startWidth = 1.f;
  float endWidth = 1.f;
  Color startColor = Color::white();
  Color endColor = Color::white();
  bool useWorldSpace = true;  // else positions are in the object's local space
  bool loop = false;

  int positionCount() const { return int(positions.size()); }
  // Grows with points at the origin, or drops the last points.
  void setPositionCount(int count);
  // Out-of-range indices are refused with a log line.
  void setPosition(int index, const Vector3& p);
  Vector3 getPosition(int index) const;
  void setPositions(const std::vector<Vector3>& points);

  Bounds localBounds() const override;
};

}  // namespace qz
