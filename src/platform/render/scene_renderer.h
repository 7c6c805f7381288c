#pragma once
// Draws the world's cameras with OpenGL 3.3, reading the scene each frame and deciding nothing:
// mesh renderers with their materials, collider shapes of objects that have no renderer (so
// placeholder scenes are visible; cars as body and wheels), particles as billboards, lens
// flares, a directional light with a shadow map when the quality settings allow shadows, and
// the minimap camera in a corner of the screen.
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/math/color.h"
#include "platform/math/matrix4x4.h"
#include "platform/math/vector2.h"
#include "platform/physics/bounds.h"
#include "platform/render/gl.h"
#include "platform/render/mesh_cache.h"
#include "platform/render/shader_program.h"
#include "platform/render/texture_cache.h"

namespace qz {

class World;
class Camera;
class Collider;
class Mesh;
struct Texture;

struct RenderStats {
  int cameras = 0;
  int drawCalls = 0;
  int culled = 0;
  int particles = 0;
  bool shadows = false;
};

class SceneRenderer {
 public:
  explicit SceneRenderer(std::string assetDir);
  ~SceneRenderer();
  SceneRenderer(const SceneRenderer&) = delete;
  SceneRenderer& operator=(const SceneRenderer&) = delete;

  // Builds the shaders and buffers; false with a log line when the driver refuses them.
  bool init();
  // Draws every camera of the world into the default framebuffer of `width` x `height` pixels.
  void render(World& world, int width, int height);
  const RenderStats& stats() const { return stats_; }

  struct DrawItem {
    std::shared_ptr<Mesh> mesh;
    Matrix4x4 model;
    Bounds bounds;  // world space
    Color color = Color::white();
    const Texture* texture = nullptr;
    Vector2 uvScale{1, 1};
    Vector2 uvOffset{0, 0};
    int layer = 0;
    bool lit = true;
    bool transparent = false;
    bool castShadows = true;
  };
  struct SpriteVertex {
    float x, y, z;
    float u, v;
    float r, g, b, a;
  };

 private:
  struct View {
    Camera* camera = nullptr;
    int x = 0, y = 0, w = 0, h = 0;  // viewport in pixels
    Matrix4x4 view, proj, viewProj;
    Vector3 position, forward, right, up;
    bool minimap = false;
  };
  struct Sun {
    Vector3 direction{0.3f, -0.8f, 0.5f};  // where the light travels
    Color color{1, 1, 1, 1};
    bool castsShadows = false;
  };

  void gather(World& world);
  void gatherColliders(World& world);
  std::shared_ptr<Mesh> colliderMesh(const Collider& c, Matrix4x4& localShape);
  bool makeView(Camera& cam, int width, int height, View& out) const;
  bool visible(const View& v, const DrawItem& item) const;
  void renderShadowMap(const View& v);
  void drawView(World& world, View& v);
  void drawItems(const View& v, bool transparent);
  void drawParticles(World& world, const View& v);
  void drawFlares(World& world, const View& v);
  void drawLines(World& world, const View& v);
  void drawSprites(const Matrix4x4& viewProj, const std::vector<SpriteVertex>& verts, GLuint texture, bool additive,
                   bool round);

  MeshCache meshes_;
  TextureCache textures_;
  ShaderProgram meshShader_;
  ShaderProgram shadowShader_;
  ShaderProgram spriteShader_;
  GLuint shadowFbo_ = 0, shadowTex_ = 0;
  int shadowSize_ = 2048;
  GLuint spriteVao_ = 0, spriteVbo_ = 0;
  bool ready_ = false;

  std::shared_ptr<Mesh> cube_, sphere_, cylinder_;
  struct ColliderMesh {
    std::shared_ptr<Mesh> mesh;
    uint32_t version = 0;
    int seenFrame = 0;
  };
  std::unordered_map<const Collider*, ColliderMesh> colliderMeshes_;

  std::vector<DrawItem> items_;
  Sun sun_;
  bool shadowsOn_ = false;
  Matrix4x4 lightViewProj_ = Matrix4x4::identity();
  int frame_ = 0;
  RenderStats stats_;
};

}  // namespace qz
