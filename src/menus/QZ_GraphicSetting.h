#pragma once
// The three-step quality switch (Low, Medium, High) with its own stored key and its own mapping
// onto the engine's quality levels. It restores the stored step whenever it becomes active.
#include <string_view>
#include <vector>

#include "platform/engine/world.h"
#include "platform/reflect/reflect.h"

namespace qz {

class QZ_GraphicSetting : public Component {
 public:
  // Engine quality index of each step.
  static constexpr int kLowLevel = 1;
  static constexpr int kMediumLevel = 3;
  static constexpr int kHighLevel = 4;
  static constexpr std::string_view kLow = "Low";
  static constexpr std::string_view kMedium = "Medium";
  static constexpr std::string_view kHigh = "High";

  // Item 0 shows while the step is the chosen one, item 1 while it is not.
  std::vector<Ref<GameObject>> lowGraphic;
  std::vector<Ref<GameObject>> mediumGraphic;
  std::vector<Ref<GameObject>> highGraphic;

  void onEnable() override;

  void updateGraphics(int graphicID);
  void loadGraphic();
  void acticveLowGraphics();
  void acticveMediumGraphics();
  void acticveHighGraphics();

  static void describe(TypeBuilder<QZ_GraphicSetting>& t);

 private:
  void showChosen(const std::vector<Ref<GameObject>>& chosen);
};

}  // namespace qz
