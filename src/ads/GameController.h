#pragma once
// The open world's full-screen map buttons: opening the map pauses the game once it has stayed
// open 0.35 s (real time), closing it resumes play and asks for an interstitial. The map itself is
// the minimap package's.
#include "platform/engine/component.h"
#include "platform/engine/ref.h"
#include "platform/engine/routine.h"
#include "platform/minimap/minimap.h"
#include "platform/reflect/reflect.h"

namespace qz {

class GameController : public Component {
 public:
  Ref<Minimap> minimap;  // the map to open; the scene's map when not set
  static constexpr float kPauseAfter = 0.35f;

  void OpenFullscreenMap();
  void CloseFullscreenMap();
  void showAD();

  static void describe(TypeBuilder<GameController>& t);

 private:
  Minimap* map() const;
  Routine pauseWhenStillOpen();
  RoutineHandle pending_{};
};

}  // namespace qz
