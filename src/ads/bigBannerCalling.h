#pragma once
// A panel that carries the medium-rectangle banner while it is open, and optionally asks for an
// interstitial as it opens.
#include "platform/engine/component.h"
#include "platform/reflect/reflect.h"

namespace qz {

class bigBannerCalling : public Component {
 public:
  bool interstitial = false;  // also request an interstitial when the panel opens

  void onEnable() override;
  void onDisable() override;

  void offBanner();
  void showInterstitial();

  static void describe(TypeBuilder<bigBannerCalling>& t);
};

}  // namespace qz
