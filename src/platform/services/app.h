#pragma once
// Facts about the running application, and the request to quit it.
#include <string>

namespace qz {

class App {
 public:
  // The main loop ends after the current frame once a quit is requested.
  static void quit();
  static bool quitRequested();
  static void resetQuit();

  static std::string version();
  static bool isAndroid();
  static std::string identifier();
};

}  // namespace qz
