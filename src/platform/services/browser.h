#pragma once
// Opens web pages in the system browser. Only plain http(s) links leave the game; anything else
// is refused with a warning.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace qz {

class Browser {
 public:
  using Launcher = std::function<bool(const std::string& url)>;

  // False (with one warning) for a refused URL or a launcher that failed.
  static bool openUrl(std::string_view url);

  // Replaces the system browser (tests and headless runs record instead); an empty launcher
  // restores the system browser.
  static void setLauncher(Launcher launcher);

  // Every URL handed to a launcher, in order.
  static const std::vector<std::string>& opened();
  static void clearOpened();
};

}  // namespace qz
