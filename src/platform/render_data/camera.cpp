/*
 * Converts points between world, viewport and screen, builds the view and projection matrices, and
 * decides what a camera would draw. Point conversions and culling work from the position, rotation
 * and halfView() instead of the matrices, so a change to the projection has to be made in both
 * places. The screen size is read anew through pixelRect(), and aspect() carries it into all of
 * these.
 */
#include "platform/render_data/camera.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>

#include "platform/engine/game_object.h"
#include "platform/engine/world.h"
#include "platform/math/mathf.h"
#include "platform/reflect/reflect.h"
#include "platform/render_data/renderer.h"
#include "platform/ui/screen.h"

namespace qz {

QZ_DESCRIBE(Camera) {
  t.field("fieldOfView", &Camera::fieldOfView);
  t.field("nearClipPlane", &Camera::nearClipPlane);
  t.field("farClipPlane", &Camera::farClipPlane);
  t.field("orthographic", &Camera::orthographic);
  t.field("orthographicSize", &Camera::orthographicSize);
  t.field("depth", &Camera::depth);
  t.field("clearFlags", &Camera::clearFlags);
  t.field("backgroundColor", &Camera::backgroundColor);
  t.field("cullingMask", &Camera::cullingMask);
  t.field("rect", &Camera::rect);
  t.field("layerCullDistances", &Camera::layerCullDistances);
  t.field("layerCullSpherical", &Camera::layerCullSpherical);
}

// Three numbers set layers 0 to 2 and leave the others at 0, which layerCullDistance() takes as
// the far plane. When an entry fails, the array has already been cleared and filled up to it.
bool FieldCodec<std::array<float, kLayerCount>>::read(std::array<float, kLayerCount>& value, const nlohmann::json& v,
                                                     FieldReader& r) {
  if (!v.is_array()) return r.expected("an array of up to 32 distances", v);
  if (v.size() > size_t(kLayerCount)) return r.fail("more than 32 layer distances");
  value.fill(0.f);
  for (size_t i = 0; i < v.size(); ++i) {
    FieldReader::Nest nest(r, i);
    if (!FieldCodec<float>::read(value[i], v[i], r)) return false;
  }
  return true;
}

void FieldCodec<std::array<float, kLayerCount>>::write(const std::array<float, kLayerCount>& value,
                                                      nlohmann::json& out, FieldWriter&) {
  out = nlohmann::json::array();
  for (float d : value) out.push_back(d);
}

// ---------------------------------------------------------------- finding

Camera* Camera::main() {
  World* w = World::current();
  if (!w) return nullptr;
  for (Camera* c : w->findObjectsOfType<Camera>())
    if (c->compareTag("MainCamera")) return c;
  return nullptr;
}

std::vector<Camera*> Camera::allCameras() {
  World* w = World::current();
  if (!w) return {};
  std::vector<Camera*> out = w->findObjectsOfType<Camera>();
  // The sort is stable, so cameras of equal depth keep the order in which the world lists them.
  std::stable_sort(out.begin(), out.end(), [](const Camera* a, const Camera* b) { return a->depth < b->depth; });
  return out;
}

// ---------------------------------------------------------------- view

Rect Camera::pixelRect() const {
  const float w = float(Screen::width()), h = float(Screen::height());
  return {rect.x * w, rect.y * h, rect.width * w, rect.height * h};
}

float Camera::aspect() const {
  const Rect p = pixelRect();
  // A viewport without height would divide by zero; it counts as square instead.
  return p.height > 0.f ? p.width / p.height : 1.f;
}

Matrix4x4 Camera::worldToCameraMatrix() const {
  // Built with unit scale, so scaling the camera's object does not distort the view.
  return Matrix4x4::trs(transform().position(), transform().rotation(), Vector3::one()).inverse();
}

Matrix4x4 Camera::projectionMatrix() const {
  if (!orthographic) return Matrix4x4::perspective(fieldOfView, aspect(), nearClipPlane, farClipPlane);
  // Left-handed view space looking down +Z to OpenGL clip space, like perspective().
  Matrix4x4 m = Matrix4x4::identity();
  // Maps x from -w..w, y from -h..h and z from n..f to -1..1 each. With n = 1 and f = 5 the z
  // terms are 0.5 and -1.5, so z = 1 gives -1 and z = 5 gives 1.
  const float h = orthographicSize, w = orthographicSize * aspect(), n = nearClipPlane, f = farClipPlane;
  m(0, 0) = 1.f / w;
  m(1, 1) = 1.f / h;
  m(2, 2) = 2.f / (f - n);
  m(2, 3) = -(f + n) / (f - n);
  return m;
}

namespace {
// Half the view's height and width at one metre (perspective) or in metres (orthographic).
struct HalfView {
  float x, y;
};
HalfView halfView(const Camera& c) {
  // At 60 degrees y is tan(30) = 0.577, and with an aspect of 2 x is 1.155.
  const float y = c.orthographic ? c.orthographicSize : std::tan(c.fieldOfView * 0.5f * Mathf::Deg2Rad);
  return {y * c.aspect(), y};
}
}  // namespace

// The returned z is the signed depth along the view axis. In perspective a point behind the camera
// has negative z and comes out mirrored in x and y, so check z before using them.
Vector3 Camera::worldToViewportPoint(const Vector3& world) const {
  const Vector3 local = Quaternion::inverse(transform().rotation()) * (world - transform().position());
  const HalfView h = halfView(*this);
  float sx = h.x, sy = h.y;
  if (!orthographic) {
    // Points on the camera's plane have no projection; keep them finite.
    const float z = std::fabs(local.z) < 1e-6f ? (local.z < 0.f ? -1e-6f : 1e-6f) : local.z;
    sx *= z;
    sy *= z;
  }
  return {0.5f + local.x / (2.f * sx), 0.5f + local.y / (2.f * sy), local.z};
}

// In perspective the offset grows with the depth in viewport.z; a z of 0 gives the camera's
// position whatever x and y are.
Vector3 Camera::viewportToWorldPoint(const Vector3& viewport) const {
  const HalfView h = halfView(*this);
  const float scale = orthographic ? 1.f : viewport.z;
  const Vector3 local{(viewport.x * 2.f - 1.f) * h.x * scale, (viewport.y * 2.f - 1.f) * h.y * scale, viewport.z};
  return transform().position() + transform().rotation() * local;
}

// Along a side of zero length the result is 0 instead of a division by zero.
Vector3 Camera::screenToViewportPoint(const Vector3& screen) const {
  const Rect p = pixelRect();
  return {p.width > 0.f ? (screen.x - p.x) / p.width : 0.f, p.height > 0.f ? (screen.y - p.y) / p.height : 0.f,
          screen.z};
}

Vector3 Camera::viewportToScreenPoint(const Vector3& viewport) const {
  const Rect p = pixelRect();
  return {p.x + viewport.x * p.width, p.y + viewport.y * p.height, viewport.z};
}

Vector3 Camera::worldToScreenPoint(const Vector3& world) const {
  return viewportToScreenPoint(worldToViewportPoint(world));
}

Vector3 Camera::screenToWorldPoint(const Vector3& screen) const {
  return viewportToWorldPoint(screenToViewportPoint(screen));
}

// Orthographic rays all run along the forward axis. Perspective ones run from the camera's
// position through the near plane, so nearClipPlane must be above 0 or there is no direction to
// normalize.
Ray Camera::viewportPointToRay(const Vector3& viewport) const {
  const Vector3 origin = viewportToWorldPoint({viewport.x, viewport.y, nearClipPlane});
  const Vector3 dir = orthographic ? transform().forward() : (origin - transform().position()).normalized();
  return {origin, dir};
}

Ray Camera::screenPointToRay(const Vector3& screen) const { return viewportPointToRay(screenToViewportPoint(screen)); }

// ---------------------------------------------------------------- culling

float Camera::layerCullDistance(int layer) const {
  if (layer < 0 || layer >= kLayerCount) return farClipPlane;
  const float d = layerCullDistances[size_t(layer)];
  // With the far plane at 1000, an entry of 50 gives 50 and one of 2000 gives 1000.
  return d > 0.f ? std::min(d, farClipPlane) : farClipPlane;
}

bool Camera::isVisible(const Bounds& b, int layer) const {
  if (!cullingMask.contains(layer)) return false;
  const Vector3 pos = transform().position();
  const float limit = layerCullDistance(layer);
  if (layerCullSpherical) {
    if ((b.closestPoint(pos) - pos).magnitude() > limit) return false;
  } else {
    // The box's nearest depth along the view axis.
    const Vector3 f = transform().forward();
    // The centre's depth less the box's reach along f: looking along +Z at a box centred 10 m
    // ahead with a z extent of 2, it is 8.
    const float nearest = Vector3::dot(b.center - pos, f) -
                          (std::fabs(f.x) * b.extents.x + std::fabs(f.y) * b.extents.y + std::fabs(f.z) * b.extents.z);
    if (nearest > limit) return false;
  }
  // View volume: outside when every corner is beyond the same side.
  const Quaternion inv = Quaternion::inverse(transform().rotation());
  const Vector3 lo = b.min(), hi = b.max();
  Vector3 c[8];
  // The bits of i pick the corner: 5 takes the high x, low y and high z. Corners are then in
  // camera space.
  for (int i = 0; i < 8; ++i)
    c[i] = inv * (Vector3{(i & 1) ? hi.x : lo.x, (i & 2) ? hi.y : lo.y, (i & 4) ? hi.z : lo.z} - pos);
  const HalfView h = halfView(*this);
  // A box is rejected only when one side excludes all eight corners, so one just past an edge of
  // the volume may still count as visible, but none that reaches inside is dropped.
  auto allOutside = [&c](auto&& outside) {
    for (const Vector3& p : c)
      if (!outside(p)) return false;
    return true;
  };
  if (allOutside([this](const Vector3& p) { return p.z < nearClipPlane; })) return false;
  if (allOutside([this](const Vector3& p) { return p.z > farClipPlane; })) return false;
  // The depth keeps its sign, which makes each side test one flat plane through the camera, valid
  // for corners behind it too.
  auto sx = [&](const Vector3& p) { return orthographic ? h.x : h.x * p.z; };
  auto sy = [&](const Vector3& p) { return orthographic ? h.y : h.y * p.z; };
  if (allOutside([&](const Vector3& p) { return p.x > sx(p); })) return false;
  if (allOutside([&](const Vector3& p) { return p.x < -sx(p); })) return false;
  if (allOutside([&](const Vector3& p) { return p.y > sy(p); })) return false;
  if (allOutside([&](const Vector3& p) { return p.y < -sy(p); })) return false;
  return true;
}

bool Camera::isVisible(const Renderer& renderer) const {
  if (!renderer.isActiveAndEnabled()) return false;
  return isVisible(renderer.bounds(), renderer.gameObject().layer());
}

}  // namespace qz
