#pragma once
// The way to the test-drive track and back: a button on the mode screen opens the track, where
// the small stand-alone car is driven; its back button returns to the mode screen. Both go
// through the loading scene like every other move between screens.
#include <string>

#include "platform/engine/component.h"
#include "platform/reflect/reflect.h"

namespace qz {

class TestDriveTrack : public Component {
 public:
  std::string track = "QZ_TestDrive";
  std::string backScene = "QZ_LevelSelection";

  void Open();
  void Leave();

  static void describe(TypeBuilder<TestDriveTrack>& t);
};

}  // namespace qz
