#pragma once
// Buttons that lead into and out of the drift challenge (the main menu's garage button, the
// garage's way back, the results' way to the garage), through the fake loading scene as every
// other scene change.
#include <string_view>

#include "platform/engine/component.h"
#include "platform/reflect/reflect.h"

namespace qz {

inline constexpr std::string_view kGarageScene = "QZ_Garage";
inline constexpr std::string_view kDriftArenaScene = "QZ_DriftArena";

class DriftMenuLink : public Component {
 public:
  void OpenGarage();
  void OpenDriftRun();
  void OpenMainMenu();

  static void describe(TypeBuilder<DriftMenuLink>& t);
};

}  // namespace qz
