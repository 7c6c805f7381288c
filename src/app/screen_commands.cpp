/*
 * Registers two scenario commands. The readable command checks the current scene at several screen
 * sizes and gathers the problems the layout check reports, with shown adverts and the visible map
 * passed along as reserved areas. The screenshot command hands its name to a writer that the
 * windowed script runner installs and removes; without one it succeeds and draws nothing.
 */
#include "app/screen_commands.h"

#include <fmt/format.h>

#include <cstdio>
#include <utility>

#include "platform/automation/scenario.h"
#include "platform/engine/game_object.h"
#include "platform/engine/world.h"
#include "platform/minimap/minimap.h"
#include "platform/services/ad_network_sim.h"
#include "platform/services/ad_views.h"
#include "platform/ui/layout_check.h"
#include "platform/ui/rect_layout.h"
#include "platform/ui/screen.h"

namespace qz {
namespace {

// Held inside a function so it exists before its first use; the returned reference lets
// setScreenshotWriter replace it, and an empty function means nothing can be drawn.
std::function<bool(const std::string&, std::string&)>& writer() {
  static std::function<bool(const std::string&, std::string&)> w;
  return w;
}

// "1280x720" gives 1280 and 720; "1280" fills one number only and "0x720" has no width, so both
// fail.
bool parseSize(const std::string& text, std::pair<int, int>& out) {
  return std::sscanf(text.c_str(), "%dx%d", &out.first, &out.second) == 2 && out.first > 0 && out.second > 0;
}

}  // namespace

// Four 16:9 sizes, two 16:10 and two 4:3, from 1024 to 2560 wide.
const std::vector<std::pair<int, int>>& readableScreenSizes() {
  static const std::vector<std::pair<int, int>> sizes{{1024, 576}, {1280, 720}, {1920, 1080}, {2560, 1440},
                                                      {1280, 800}, {1920, 1200}, {1024, 768}, {1600, 1200}};
  return sizes;
}

std::vector<LayoutProblem> checkScreen(const World& world) {
  LayoutCheckOptions options;
  const int w = Screen::width(), h = Screen::height();
  // The check measures y from the opposite edge, so it is flipped: on a 720 high screen a view
  // from 630 to 720 becomes one starting at 0.
  for (AdFormat f : {AdFormat::Banner, AdFormat::MRec})
    if (auto view = shownAdView(SimulatedAdNetwork::instance(), f, w, h))
      options.reserved.push_back({f == AdFormat::Banner ? "banner advert" : "medium-rectangle advert",
                                  {view->x, float(h) - view->yMax(), view->width, view->height}});
  if (const Minimap* map = Minimap::instance(); map && map->isActiveAndEnabled())
    for (const Ref<GameObject>* shown : {&map->miniMapObject, &map->fullScreenMapObject})
      if (const GameObject* o = shown->get(); o && o->activeInHierarchy())
        options.reserved.push_back({"map", screenRectOf(*o), o});
  return checkLayout(world, options);
}

void registerScreenCommands() {
  ScenarioRunner::registerCommand(
      "readable", [](ScenarioHost& host, const std::vector<std::string>& args, std::string& error) {
        std::vector<std::pair<int, int>> sizes;
        for (const std::string& a : args) {
          std::pair<int, int> s;
          if (!parseSize(a, s)) return error = "usage: readable [WIDTHxHEIGHT ...]", false;
          sizes.push_back(s);
        }
        if (sizes.empty()) sizes = readableScreenSizes();
        // The arguments are parsed before the screen size is touched, and the loop has no early
        // return, so the old size is put back whether or not problems turn up.
        const int oldW = Screen::width(), oldH = Screen::height();
        std::string found;
        int count = 0;
        for (auto [w, h] : sizes) {
          Screen::setSize(w, h);
          for (const LayoutProblem& p : checkScreen(host.world())) {
            ++count;
            found += fmt::format("\n  {}x{} {}: {}", w, h, p.kind, p.what);
          }
        }
        Screen::setSize(oldW, oldH);
        if (count == 0) return true;
        return error = fmt::format("{} problem(s):{}", count, found), false;
      });
  ScenarioRunner::registerCommand(
      "screenshot", [](ScenarioHost&, const std::vector<std::string>& args, std::string& error) {
        if (args.size() != 1) return error = "usage: screenshot NAME", false;
        if (!writer()) {
          std::printf("  (headless: nothing drawn for %s)\n", args[0].c_str());
          return true;
        }
        return writer()(args[0], error);
      });
}

void setScreenshotWriter(std::function<bool(const std::string&, std::string&)> w) { writer() = std::move(w); }

}  // namespace qz
