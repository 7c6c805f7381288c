/*
 * Runs the switch between corner map and full-screen map and works out where marker icons go. Both
 * displays share one MinimapCamera, so opening the full-screen map saves the camera's size and
 * rotation and closing it restores them. Enabled maps register in a shared list, whose last entry
 * is what instance() returns. markerViews() reads the camera and the world's markers afresh on
 * each call and stores nothing.
 */
#include "platform/minimap/minimap.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/game_object.h"
#include "platform/engine/world.h"
#include "platform/math/mathf.h"
#include "platform/minimap/minimap_camera.h"
#include "platform/reflect/reflect.h"
#include "platform/services/log.h"
#include "platform/ui/sprite.h"

namespace qz {

QZ_DESCRIBE(MinimapMarker) {
  t.field("icon", &MinimapMarker::icon);
  t.field("color", &MinimapMarker::color);
  t.field("size", &MinimapMarker::size);
  t.field("rotateWithObject", &MinimapMarker::rotateWithObject);
  t.field("keepOnEdge", &MinimapMarker::keepOnEdge);
  t.field("showInFullScreen", &MinimapMarker::showInFullScreen);
}

QZ_DESCRIBE(Minimap) {
  t.field("mapCamera", &Minimap::mapCamera);
  t.field("miniMapObject", &Minimap::miniMapObject);
  t.field("fullScreenMapObject", &Minimap::fullScreenMapObject);
  t.field("fullScreenSize", &Minimap::fullScreenSize);
  t.field("fullScreenRotates", &Minimap::fullScreenRotates);
  t.method("showFullScreenMap", &Minimap::showFullScreenMap);
  t.method("hideFullScreenMap", &Minimap::hideFullScreenMap);
  t.method("toggleFullScreenMap", &Minimap::toggleFullScreenMap);
  t.method("zoomIn", &Minimap::zoomIn);
  t.method("zoomOut", &Minimap::zoomOut);
}

namespace {
std::vector<Ref<Minimap>>& activeMaps() {
  static std::vector<Ref<Minimap>> maps;
  return maps;
}
}  // namespace

Minimap* Minimap::instance() {
  auto& maps = activeMaps();
  std::erase_if(maps, [](const Ref<Minimap>& m) { return !m; });
  return maps.empty() ? nullptr : maps.back().get();
}

void Minimap::awake() {
  // The corner map shows until the full-screen one is asked for.
  if (GameObject* f = fullScreenMapObject.get(); f && !fullScreen_) f->setActive(false);
}

void Minimap::onEnable() {
  auto& maps = activeMaps();
  // Removing an earlier entry first keeps one entry per map and puts a re-enabled map at the back,
  // making it the current one.
  std::erase_if(maps, [this](const Ref<Minimap>& m) { return !m || m.get() == this; });
  maps.emplace_back(this);
}

void Minimap::onDisable() {
  std::erase_if(activeMaps(), [this](const Ref<Minimap>& m) { return !m || m.get() == this; });
}

// Removing an entry that is already gone does nothing, so this may follow an earlier onDisable().
void Minimap::onDestroy() { onDisable(); }

void Minimap::setMapCamera(MinimapCamera* c) {
  MinimapCamera* old = mapCamera.get();
  // Without this exit, setting the same camera again would only undo and reapply the same
  // settings.
  if (old == c) return;
  // A full-screen map keeps its settings on the camera it moves to.
  if (fullScreen_ && old) {
    // Example: the old camera had 60, the new one has 40 and fullScreenSize is 250. The old one
    // gets 60 back, 40 is saved and the new one goes to 250.
    old->size = savedSize_;
    old->rotateWithTarget = savedRotate_;
  }
  mapCamera = Ref<MinimapCamera>(c);
  if (fullScreen_ && c) {
    savedSize_ = c->size;
    savedRotate_ = c->rotateWithTarget;
    c->size = fullScreenSize;
    c->rotateWithTarget = fullScreenRotates;
    c->follow();
  }
}

void Minimap::showFullScreenMap() {
  // A second call must not reach the saving below, or the full-screen values would overwrite the
  // saved corner map settings.
  if (fullScreen_) return;
  fullScreen_ = true;
  if (MinimapCamera* c = mapCamera.get()) {
    savedSize_ = c->size;
    savedRotate_ = c->rotateWithTarget;
    // Written directly rather than through setSize(), so the camera's minSize and maxSize do not
    // limit it.
    c->size = fullScreenSize;
    c->rotateWithTarget = fullScreenRotates;
    // Applies the new size and rotation at once instead of waiting for the camera's lateUpdate().
    c->follow();
  }
  if (GameObject* m = miniMapObject.get()) m->setActive(false);
  if (GameObject* f = fullScreenMapObject.get()) f->setActive(true);
  // Raised after the camera and both map objects have switched, so listeners see the finished
  // state.
  fullScreenChanged.raise(true);
}

void Minimap::hideFullScreenMap() {
  if (!fullScreen_) return;
  fullScreen_ = false;
  if (MinimapCamera* c = mapCamera.get()) {
    c->size = savedSize_;
    c->rotateWithTarget = savedRotate_;
    c->follow();
  }
  if (GameObject* f = fullScreenMapObject.get()) f->setActive(false);
  if (GameObject* m = miniMapObject.get()) m->setActive(true);
  fullScreenChanged.raise(false);
}

void Minimap::toggleFullScreenMap() {
  if (fullScreen_)
    hideFullScreenMap();
  else
    showFullScreenMap();
}

void Minimap::zoomIn() {
  MinimapCamera* c = mapCamera.get();
  if (!c) return;
  c->zoomIn();
  // The corner map's own size comes back when the full-screen map closes.
  if (fullScreen_) fullScreenSize = c->size;
}

void Minimap::zoomOut() {
  MinimapCamera* c = mapCamera.get();
  if (!c) return;
  c->zoomOut();
  if (fullScreen_) fullScreenSize = c->size;
}

float Minimap::zoom() const {
  const MinimapCamera* c = mapCamera.get();
  return c ? c->size : 0.f;
}

// Without a camera the list is empty. Each view holds a plain pointer to its marker, so use it
// only while that marker exists.
std::vector<Minimap::MarkerView> Minimap::markerViews() const {
  std::vector<MarkerView> out;
  const MinimapCamera* c = mapCamera.get();
  if (!c) return out;
  for (MinimapMarker* m : world().findObjectsOfType<MinimapMarker>()) {
    if (fullScreen_ && !m->showInFullScreen) continue;
    MarkerView v;
    v.marker = m;
    v.position = c->worldToMap(m->transform().position());
    const bool inside = v.position.x >= 0.f && v.position.x <= 1.f && v.position.y >= 0.f && v.position.y <= 1.f;
    if (!inside) {
      if (!m->keepOnEdge) continue;
      // Along the line from the map's centre towards the marker.
      const Vector2 d = v.position - Vector2{0.5f, 0.5f};
      // Scales the larger offset down to 0.5. A marker at (1.5, 0.75) has offset (1, 0.25) and
      // scale 0.5, so it lands at (1, 0.625). Being outside means one offset exceeds 0.5, so the
      // divisor is not zero.
      const float scale = 0.5f / std::max(std::fabs(d.x), std::fabs(d.y));
      v.position = Vector2{0.5f, 0.5f} + d * scale;
      v.onEdge = true;
    }
    // Measured against the map's own turn, so an object heading the same way as a rotating map
    // points straight up.
    v.rotation = m->rotateWithObject ? Mathf::deltaAngle(c->mapRotation(), m->transform().eulerAngles().y) : 0.f;
    out.push_back(v);
  }
  return out;
}

}  // namespace qz
