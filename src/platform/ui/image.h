#pragma once
// A picture: a sprite (or a plain rectangle without one) tinted by the colour. Filled images
// show only the fillAmount part of the picture, as progress bars do.
#include "platform/ui/graphic.h"
#include "platform/ui/sprite.h"

namespace qz {

enum class ImageType { Simple, Sliced, Tiled, Filled };
enum class FillMethod { Horizontal, Vertical, Radial90, Radial180, Radial360 };
QZ_ENUM(ImageType, "Simple", "Sliced", "Tiled", "Filled");
QZ_ENUM(FillMethod, "Horizontal", "Vertical", "Radial90", "Radial180", "Radial360");

class Image : public Graphic {
 public:
  const Sprite* sprite = nullptr;
  ImageType type = ImageType::Simple;
  FillMethod fillMethod = FillMethod::Horizontal;
  int fillOrigin = 0;
  bool fillClockwise = true;
  bool preserveAspect = false;

  // Always within 0..1.
  float fillAmount() const { return Mathf::clamp01(fillAmount_); }
  void setFillAmount(float amount) { fillAmount_ = Mathf::clamp01(amount); }

  static void describe(TypeBuilder<Image>& t);

 private:
  float fillAmount_ = 1.f;
};

}  // namespace qz
