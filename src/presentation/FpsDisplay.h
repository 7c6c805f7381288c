#pragma once
// Frames per second along the bottom of the screen, counted over at least 0.2 s of game time.
#include "platform/engine/component.h"
#include "platform/reflect/reflect.h"

namespace qz {

class FpsDisplay : public Component {
 public:
  void lateUpdate() override;
  void onGUI() override;

  int shown() const { return fps; }

  static void describe(TypeBuilder<FpsDisplay>& t);

 private:
  float interval = 0.2f;
  float startTime = 0.f;
  float dt = 0.f;
  int flameCnt = 0;
  int fps = 0;
};

}  // namespace qz
