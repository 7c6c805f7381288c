// qzdrive: the game. Headless it runs the real scenes frame by frame, for scenario scripts, scene
// dumps and a demo; the window comes with the desktop front end.
#include <CLI/CLI.hpp>

#include <cstdio>
#include <filesystem>

#include "app/game_host.h"
#include "platform/engine/world.h"
#include "platform/scene_io/asset_library.h"
#include "platform/services/ad_network_sim.h"
#include "platform/services/app.h"
#include "platform/services/browser.h"
#include "platform/services/clock.h"
#include "platform/services/http.h"
#include "platform/services/log.h"
#include "platform/services/random.h"

int main(int argc, char** argv) {
  using namespace qz;
  CLI::App cli{"QZ Drive"};
  bool headless = false, dump = false, demo = false;
  int frames = -1, fps = 60;
  uint32_t seed = 0;
  std::string script, dataDir, startScene;
  cli.add_flag("--headless", headless, "run without a window");
  cli.add_option("--frames", frames, "run N frames, then exit")->check(CLI::NonNegativeNumber);
  cli.add_option("--script", script, "play a scenario script; exit 0 when every line held")->check(CLI::ExistingFile);
  cli.add_option("--data-dir", dataDir, "where the preference store lives (default: the user's data directory)");
  cli.add_option("--seed", seed, "seed of the random source (default: from the clock)");
  cli.add_option("--fps", fps, "simulated frames per second (default 60)")->check(CLI::PositiveNumber);
  cli.add_option("--start-scene", startScene, "start in this scene instead of build index 0");
  cli.add_flag("--dump", dump, "print the scene tree after the frames have run");
  cli.add_flag("--demo", demo, "headless demo: play the game for a while, printing progress");
  CLI11_PARSE(cli, argc, argv);

  if (!headless) {
    std::printf("the window front end is not part of this build; running headless\n");
    headless = true;
  }

  Clock::start();
  Random::seed(seed != 0 ? seed : uint32_t(Clock::utcNow().unixMillis));
  // Headless runs never open a browser or reach the network.
  Browser::setLauncher([](const std::string& url) {
    Log::debug("browser: would open {}", url);
    return true;
  });
  Http::setOffline(true);
  if (demo) SimulatedAdNetwork::instance().setAutoComplete(true);

  GameOptions options;
  options.dataDir = dataDir;
  options.fps = fps;
  options.seed = seed;
  options.startScene = startScene;
  GameHost host(options);
  if (!host.start()) return 2;

  int rc = 0;
  if (!script.empty()) {
    ScenarioRunner runner(host);
    rc = runner.runFile(script) ? 0 : 1;
  } else {
    if (frames < 0) frames = demo ? fps * 30 : 0;
    for (int i = 0; i < frames && host.running() && !App::quitRequested(); ++i) {
      host.runFrame();
      if (demo && (i + 1) % fps == 0)
        std::printf("demo: %d s, scene %s\n", (i + 1) / fps, host.world().activeScene().name().c_str());
    }
    if (dump && host.running()) std::printf("%s", dumpScene(host.world()).c_str());
  }
  host.stop();
  Http::shutdown();
  return rc;
}
