#pragma once
// Draws the world's cameras with OpenGL 3.3, reading the scene each frame and deciding nothing:
// mesh renderers with their materials, collider shapes of objects that have no renderer (so
// placeholder scenes are visible; cars as body and wheels), particles as billboards, lens
// flares, a directional light with a shadow map when the quality settings allow shadows, and
// the minimap camera in a corner of the screen.
#include <array>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "platform/math/color.h"
#include "platform/math/matrix4x4.h"
#include "platform/math/vector2.h"
#include "platform/physics/bounds.h"
#include "platform/render/gl.h"
#include "platform/render/mesh_cache.h"
#include "platform/render/model_cache.h"
#include "platform/render/shader_program.h"
#include "platform/render/texture_cache.h"

namespace qz {

class World;
class GameObject;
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
  int models = 0;       // packaged models drawn in place of their stand-ins
  int modelTriangles = 0;  // of their parts, drawn in the views (not the shadow map)
  int coarseParts = 0;     // parts drawn in a coarser version
  int wheelModels = 0;  // of them, on a wheel
  int skies = 0;        // views drawn with the sky gradient
  double modelLoadMs = 0;  // reading packaged models so far, in all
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
  const ModelCache& models() const { return models_; }

  struct DrawItem {
    std::shared_ptr<Mesh> mesh;
    Matrix4x4 model;
    Bounds bounds;  // world space
    Color color = Color::white();
    const Texture* texture = nullptr;
    GLuint glTexture = 0;      // a packaged model's own texture, in place of `texture`
    Color paint{0, 0, 0, 0};   // alpha 1: the texture is recoloured with this paint
    Vector2 uvScale{1, 1};
    Vector2 uvOffset{0, 0};
    int layer = 0;
    bool lit = true;
    bool transparent = false;
    bool castShadows = true;
    float maxDistance = 0.f;   // not drawn farther than this from the camera (0: no limit)
    // A packaged model's parts stay off the map, which shows the model as one box of its size:
    // a car there is a few pixels, and its thousands of triangles cost the driver as in the view.
    enum class Shown : unsigned char { Everywhere, NotOnMap, MapOnly } shown = Shown::Everywhere;
    int surface = 0;           // SurfaceKind: how the box is painted
    Vector3 extent{1, 1, 1};   // the box's size in metres
    int holeCount = 0;         // crossing roads, x0 z0 x1 z1 each, in the box's metres
    std::array<float, 32> holes{};
    // A packaged model's part: its coarser versions are drawn when the whole model, `modelSize`
    // metres along its longest side and centred on `modelCentre`, is small on the screen.
    const LoadedModel* loaded = nullptr;
    const ModelPart* part = nullptr;
    Vector3 modelCentre;
    float modelSize = 0.f;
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
    // Screen pixels a metre covers: at one metre's distance in a perspective view, anywhere in an
    // orthographic one.
    float pixelsPerMetre = 1.f;
    bool perspective = true;
  };
  // The sky of this frame: the scene's Sky, or one made from the camera's background.
  struct SkyLook {
    bool fromScene = false;
    Color zenith, horizon, ground;
    float sunSize = 1.2f, fogStart = 0.f, fogEnd = 0.f;
    bool night = false;
  };
  struct Sun {
    Vector3 direction{0.3f, -0.8f, 0.5f};  // where the light travels
    Color color{1, 1, 1, 1};
    bool castsShadows = false;
  };

  void gather(World& world);
  // Packaged models that have loaded, and the objects whose own shapes they replace.
  void gatherModels(World& world, std::unordered_set<const GameObject*>& replaced);
  void gatherColliders(World& world);
  std::shared_ptr<Mesh> colliderMesh(const Collider& c, Matrix4x4& localShape);
  bool makeView(Camera& cam, int width, int height, View& out) const;
  bool visible(const View& v, const DrawItem& item) const;
  // The version of the item's mesh this view draws (null: nothing of it at this size); a shadow
  // takes at least the first coarser version, whose cells are a few of the map's texels.
  const std::shared_ptr<Mesh>& drawnMesh(const View& v, const DrawItem& item, bool shadow = false) const;
  void renderShadowMap(const View& v);
  void drawView(World& world, View& v);
  void drawItems(const View& v, bool transparent);
  // Whether any of a world-space box falls inside the shadow map last drawn.
  bool reachesShadowMap(const Bounds& bounds) const;
  // The mesh program for a surface kind, fog mode (0 off, 1 linear, 2 exp, 3 exp2) and shadow
  // switch, built on first use; null when the driver refused it.
  ShaderProgram* meshShader(int surface, int fog, bool shadows);
  void drawSky(const View& v);
  // How a box is painted (its SurfacePattern, or asphalt on the road layer) and its size.
  void classifySurface(const GameObject& o, DrawItem& item) const;
  // Where the asphalt boxes cross each other, so markings stop there and crossings are painted.
  void findCrossings();
  void drawParticles(World& world, const View& v);
  void drawFlares(World& world, const View& v);
  void drawLines(World& world, const View& v);
  void drawSprites(const Matrix4x4& viewProj, const std::vector<SpriteVertex>& verts, GLuint texture, bool additive,
                   bool round);

  MeshCache meshes_;
  ModelCache models_;
  TextureCache textures_;
  static constexpr int kMeshVariants = 4 * 4 * 2;
  std::array<ShaderProgram, kMeshVariants> meshShaders_;
  std::array<bool, kMeshVariants> meshShaderTried_{};
  ShaderProgram shadowShader_;
  ShaderProgram spriteShader_;
  std::array<ShaderProgram, 2> skyShaders_;  // day, night
  GLuint shadowFbo_ = 0, shadowTex_ = 0;
  int shadowSize_ = 1024;  // the shadow distance is short (20 m at medium quality): 2 cm a texel
  GLuint spriteVao_ = 0, spriteVbo_ = 0;
  GLuint asphaltGrain_ = 0;
  bool ready_ = false;

  std::shared_ptr<Mesh> cube_, sphere_, cylinder_;
  struct ColliderMesh {
    std::shared_ptr<Mesh> mesh;
    uint32_t version = 0;
    int seenFrame = 0;
  };
  std::unordered_map<const Collider*, ColliderMesh> colliderMeshes_;

  std::vector<DrawItem> items_;
  std::unordered_set<const GameObject*> replaced_;  // this frame's objects drawn as packaged models
  Sun sun_;
  SkyLook sky_;
  // This frame's spot lights (a car's headlamps), the first kMaxSpots found.
  static constexpr int kMaxSpots = 4;
  struct Spots {
    int count = 0;
    float position[kMaxSpots * 3], direction[kMaxSpots * 3], color[kMaxSpots * 3], cone[kMaxSpots * 2];
  } spots_;
  int roadLayer_ = -1;
  bool shadowsOn_ = false;
  // The view the shadow map (and lightViewProj_) was last drawn for, and where its camera stood.
  const Camera* shadowCamera_ = nullptr;
  Vector3 shadowEye_;
  Matrix4x4 lightViewProj_ = Matrix4x4::identity();
  int frame_ = 0;
  RenderStats stats_;
};

}  // namespace qz
