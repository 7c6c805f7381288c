#pragma once
// Scenario commands that judge and record screens:
//   readable [WxH ...]   holds when the screen as it is now reads at a glance (platform/ui/
//                        layout_check.h) at each size (default: 1024x576 to 2560x1440 in 16:9,
//                        16:10 and 4:3); fails naming every problem found
//   screenshot NAME      in a window run with a shots folder, writes the frame as NAME.png there;
//                        headless it only says so
#include <functional>
#include <string>
#include <vector>

namespace qz {

class World;
struct LayoutProblem;

// The screen sizes `readable` tries when none are given.
const std::vector<std::pair<int, int>>& readableScreenSizes();
// The check at the current screen size, with what a banner advert and the map cover.
std::vector<LayoutProblem> checkScreen(const World& world);

void registerScreenCommands();
// Where `screenshot` writes: set by the window run (nullptr: headless, nothing is drawn).
void setScreenshotWriter(std::function<bool(const std::string& name, std::string& error)> writer);

}  // namespace qz
