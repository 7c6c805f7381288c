#pragma once
// The splash screen: its bar fills in about 6.7 seconds; just past 0.85 it asks the ad service
// for the app-open advert, and when full it loads the next scene (the main menu).
#include "core/bar_progress.h"
#include "core/scene_flow.h"
#include "platform/engine/world.h"
#include "platform/reflect/reflect.h"
#include "platform/ui/image.h"

namespace qz {

class SplashPanel : public Component {
 public:
  static constexpr float kFillPerSecond = 0.15f;
  static constexpr float kAppOpenStep = 0.85f;  // strictly above

  Scenes NextScene = Scenes::QZ_MainMenu;
  Ref<Image> fillBar;
  bool oneTime = false;  // the app-open request has been made
  bool single = false;   // the next scene has been requested

  void start() override;
  void update() override;

  static void describe(TypeBuilder<SplashPanel>& t);

 private:
  BarProgress progress_;
};

}  // namespace qz
