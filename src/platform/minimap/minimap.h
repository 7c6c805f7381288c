#pragma once
// The map display: a small corner map and a full-screen map, both showing what a MinimapCamera
// sees, with an icon for every MinimapMarker in the world.
//
// The full-screen map swaps the two map objects (corner map hidden, full-screen map shown) and
// widens the camera to `fullScreenSize`, north up unless fullScreenRotates; hiding it puts the
// camera back as it was. Zooming acts on whichever map is showing.
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/event.h"
#include "platform/engine/ref.h"
#include "platform/math/color.h"
#include "platform/math/vector2.h"

namespace qz {

class GameObject;
class MinimapCamera;
struct Sprite;

// An object shown on the map with an icon.
class MinimapMarker : public Component {
 public:
  const Sprite* icon = nullptr;
  Color color = Color::white();
  float size = 1.f;             // icon scale
  bool rotateWithObject = true;  // the icon turns with the object's heading
  bool keepOnEdge = false;       // off the map, shown at the map's edge towards it
  bool showInFullScreen = true;
};

class Minimap : public Component {
 public:
  Ref<MinimapCamera> mapCamera;
  Ref<GameObject> miniMapObject;
  Ref<GameObject> fullScreenMapObject;
  float fullScreenSize = 250.f;
  bool fullScreenRotates = false;

  // The map of the scene: the one that became active last (null when none is).
  static Minimap* instance();

  // The camera the map shows from now on (the on-foot and driving views each have their own).
  void setMapCamera(MinimapCamera* camera);
  MinimapCamera* camera() const { return mapCamera.get(); }

  void showFullScreenMap();
  void hideFullScreenMap();
  void toggleFullScreenMap();
  bool isFullScreen() const { return fullScreen_; }
  // Raised with the new state whenever the full-screen map opens or closes.
  Event<bool> fullScreenChanged;

  void zoomIn();
  void zoomOut();
  // The showing map's size (metres from its centre to its top edge).
  float zoom() const;

  struct MarkerView {
    MinimapMarker* marker = nullptr;
    Vector2 position{};    // map point (0..1 across the view)
    float rotation = 0.f;  // icon heading on the map, degrees clockwise from map-up
    bool onEdge = false;   // off the map and held at its edge
  };
  // The markers the showing map draws, in the order they were found.
  std::vector<MarkerView> markerViews() const;

  void awake() override;
  void onEnable() override;
  void onDisable() override;
  void onDestroy() override;

 private:
  bool fullScreen_ = false;
  float savedSize_ = 0.f;
  bool savedRotate_ = true;
};

}  // namespace qz
