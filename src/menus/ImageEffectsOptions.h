#pragma once
// Sits on a camera and applies the stored lens-flare and shadow switches at its first frame and
// whenever the options change.
#include "platform/engine/world.h"
#include "platform/reflect/reflect.h"

namespace qz {

class FlareLayer;

class ImageEffectsOptions : public Component {
 public:
  static ImageEffectsOptions* Instance();

  void start() override;
  void onEnable() override;
  void onDisable() override;
  void onDestroy() override;

  void OptionsManager_OnOptionsChanged();

  static void describe(TypeBuilder<ImageEffectsOptions>& t);

 private:
  static inline Ref<ImageEffectsOptions> _instance;
  Ref<FlareLayer> flareLayer;  // may be missing: then flares are left alone
  Subscription subscription_ = 0;
};

}  // namespace qz
