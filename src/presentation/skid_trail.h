#pragma once
// The mark a sliding tyre leaves: one strip piece per frame while it slides, each joined to the
// one before. A wheel's pieces share one "Skid Marks" object and one mesh (one draw, one object
// instead of hundreds), yet each piece keeps its own lifetime and drops out of the mesh when it
// ends. Both the simple car's wheels (skidMarks) and the main car's wheels (CarSkidMarks) lay
// their marks through this.
#include <array>
#include <memory>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/ref.h"
#include "platform/math/quaternion.h"
#include "platform/math/vector3.h"
#include "platform/reflect/reflect.h"
#include "platform/render_data/ground_strip.h"

namespace qz {

class GameObject;
class Material;
class Mesh;
class World;

// The pieces of one wheel's marks, on an object at the world origin. Each piece ages with game
// time from the frame after it was laid, as a self-removing piece object would; the object
// removes itself once its wheel has gone and its last piece has ended.
class SkidMarkMesh : public Component {
 public:
  void add(const StripEdge& from, const StripEdge& to, float lifetime);
  int pieceCount() const { return int(pieces_.size()); }
  const std::shared_ptr<Mesh>& mesh() const { return mesh_; }
  // The wheel that laid the pieces has gone: nothing more comes.
  void release() { released_ = true; }

  void awake() override;
  void update() override;

  static void describe(TypeBuilder<SkidMarkMesh>& t);

 private:
  struct Piece {
    StripEdge from, to;
    float age = 0.f;
    float lifetime = 0.f;
    bool fresh = true;  // laid this frame: starts ageing next frame
  };
  void ensureMesh();
  void rebuild();

  std::vector<Piece> pieces_;
  std::shared_ptr<Mesh> mesh_;
  bool dirty_ = false;
  bool released_ = false;
};

class SkidTrail {
 public:
  SkidTrail() = default;
  // Moving hands the marks over; only the trail that holds them releases them.
  SkidTrail(SkidTrail&& other) noexcept;
  SkidTrail& operator=(SkidTrail&& other) noexcept;
  SkidTrail(const SkidTrail&) = delete;
  SkidTrail& operator=(const SkidTrail&) = delete;
  ~SkidTrail();

  // Lays the piece from the last one to the contact `point`: the strip is 2 × halfWidth across
  // the wheel's right axis (its rotation `wheel`) and lifted 1 cm along its up axis. The first
  // piece of a trail has no area and only records where the trail starts.
  void lay(World& world, const Quaternion& wheel, const Vector3& point, float halfWidth,
           const std::shared_ptr<Material>& material, float lifetime);
  // The next piece starts a new trail.
  void end() { skidding = 0; }
  // The object holding this wheel's pieces; nullptr before the first piece.
  SkidMarkMesh* marks() const { return marks_.get(); }

  int skidding = 0;                  // a trail is in progress
  std::array<Vector3, 2> lastPos{};  // left and right end of the last piece

 private:
  Ref<SkidMarkMesh> marks_;
};

// Pieces alive in `world`, over every wheel's marks.
int skidPiecesAlive(const World& world);

}  // namespace qz
