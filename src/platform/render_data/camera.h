#pragma once
// Cameras: the views the desktop renderer draws, lowest depth first, each into its viewport
// rectangle of the screen (platform/ui/screen.h: pixels, origin bottom-left, y up).
//
// A camera looks along its object's forward axis (+Z), up along the object's up axis. It draws
// the layers in its culling mask, each up to that layer's culling distance: an entry of
// layerCullDistances above 0 culls objects of that layer beyond it (from the camera's plane, or
// from its position when layerCullSpherical), 0 uses the far plane.
//
// Screen points are (x, y) in pixels with z the distance in metres in front of the camera;
// viewport points the same with x, y in 0..1 of the camera's rectangle.
#include <array>
#include <vector>

#include "platform/engine/component.h"
#include "platform/math/color.h"
#include "platform/math/matrix4x4.h"
#include "platform/math/rect.h"
#include "platform/math/vector2.h"
#include "platform/math/vector3.h"
#include "platform/physics/bounds.h"
#include "platform/physics/layer_mask.h"
#include "platform/reflect/field_codec.h"

namespace qz {

class Renderer;

enum class CameraClearFlags { Skybox, SolidColor, Depth, Nothing };
QZ_ENUM(CameraClearFlags, "Skybox", "SolidColor", "Depth", "Nothing");

struct Ray {
  Vector3 origin{};
  Vector3 direction{0, 0, 1};  // unit length
  Vector3 getPoint(float distance) const { return origin + direction * distance; }
};

// Scene files write the 32 distances as an array of up to 32 numbers (missing ones are 0).
template <>
struct FieldCodec<std::array<float, kLayerCount>> {
  static std::string typeName() { return "float[32]"; }
  static bool read(std::array<float, kLayerCount>& value, const nlohmann::json& v, FieldReader& r);
  static void write(const std::array<float, kLayerCount>& value, nlohmann::json& out, FieldWriter& w);
};

class Camera : public Component {
 public:
  float fieldOfView = 60.f;  // vertical, degrees (perspective)
  float nearClipPlane = 0.3f;
  float farClipPlane = 1000.f;
  bool orthographic = false;
  float orthographicSize = 5.f;  // half the view's height in metres (orthographic)
  float depth = 0.f;             // draw order: lower first
  CameraClearFlags clearFlags = CameraClearFlags::Skybox;
  Color backgroundColor{0.19f, 0.30f, 0.47f, 0.f};
  LayerMask cullingMask = ~0;
  Rect rect{0.f, 0.f, 1.f, 1.f};  // viewport on the screen, in 0..1
  std::array<float, kLayerCount> layerCullDistances{};
  bool layerCullSpherical = false;

  // The first active and enabled camera tagged "MainCamera" in the current world; null if none.
  static Camera* main();
  // Every active and enabled camera of the current world, lowest depth first.
  static std::vector<Camera*> allCameras();

  // ---- view ----
  Rect pixelRect() const;
  float aspect() const;
  Matrix4x4 worldToCameraMatrix() const;
  Matrix4x4 projectionMatrix() const;

  Vector3 worldToViewportPoint(const Vector3& world) const;
  Vector3 viewportToWorldPoint(const Vector3& viewport) const;
  Vector3 worldToScreenPoint(const Vector3& world) const;
  Vector3 screenToWorldPoint(const Vector3& screen) const;
  Vector3 screenToViewportPoint(const Vector3& screen) const;
  Vector3 viewportToScreenPoint(const Vector3& viewport) const;
  // From the near plane through the point, away from the camera.
  Ray viewportPointToRay(const Vector3& viewport) const;
  Ray screenPointToRay(const Vector3& screen) const;

  // ---- culling ----
  // How far objects of `layer` are drawn: its culling distance when above 0 (never beyond the
  // far plane), else the far plane.
  float layerCullDistance(int layer) const;
  // Would an object of `layer` covering `worldBounds` be drawn: in the culling mask, within the
  // layer's distance and inside the view volume.
  bool isVisible(const Bounds& worldBounds, int layer) const;
  // The same for an active and enabled renderer, by its object's layer and bounds.
  bool isVisible(const Renderer& renderer) const;
};

}  // namespace qz
