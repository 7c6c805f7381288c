#pragma once
// On a HUD label: when its text changes, plays the label's animation and recolours it (red for a
// lower number, or a chosen colour); otherwise the colour eases back to the resting one.
#include <string>

#include "platform/engine/component.h"
#include "platform/engine/ref.h"
#include "platform/math/color.h"
#include "platform/reflect/reflect.h"

namespace qz {

class Animation;
class Text;

class AnimateTextOnChange : public Component {
 public:
  Ref<Text> text;
  Ref<Animation> anim;
  bool changeColorOnChange = false;
  bool changeColorToRedOnLowerValue = false;
  bool permanent = false;
  Color color = Color::white();
  Color defColor = Color::white();
  std::string oldText;

  void awake() override;
  void update() override;

  static void describe(TypeBuilder<AnimateTextOnChange>& t);
};

// A label's text as a number; 0 when it is not one.
float labelNumber(const std::string& text);

}  // namespace qz
