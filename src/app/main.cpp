// qzdrive: the game. In a window when a display exists (or for --screenshot); headless it runs
// the real scenes frame by frame, for scenario scripts, scene dumps and a demo.
#include <CLI/CLI.hpp>

#include <cstdio>
#include <filesystem>
#include <unistd.h>

#include "app/game_host.h"
#include "app/screen_commands.h"
#include "platform/engine/world.h"
#include "platform/scene_io/asset_dir.h"
#include "platform/scene_io/asset_library.h"
#include "platform/prefs/data_dir.h"
#include "platform/services/ad_network_sim.h"
#include "platform/services/analytics.h"
#include "platform/services/analytics_file.h"
#include "platform/services/app.h"
#include "platform/services/browser.h"
#include "platform/services/clock.h"
#include "platform/services/http.h"
#include "platform/services/log.h"
#include "platform/services/random.h"

#ifdef QZ_DESKTOP
#include "platform/desktop/desktop_app.h"
#include "platform/desktop/desktop_layers.h"
#include "platform/render/scene_renderer.h"
#endif

namespace {

// The windowed game: every frame is drawn; a bounded run (--frames) can end with a screenshot.
int runWindow(qz::GameHost& host, int frames, const std::string& screenshot, bool frameStats) {
#ifdef QZ_DESKTOP
  qz::DesktopApp app;
  qz::DesktopOptions options;
  options.pace = screenshot.empty();
  if (!app.open(options)) return 3;
  qz::registerDesktopLayers();
  app.createRegisteredLayers(host);
  app.run(host, frames);
  int rc = 0;
  if (!screenshot.empty() && !app.screenshot(screenshot)) rc = 4;
  if (frameStats) {
    const qz::FrameStats& s = app.frameStats();
    const qz::RenderStats& r = app.renderStats();
    std::printf("frame-stats: %zu frames, median %.2f ms, p95 %.2f ms, game logic %.1f%% of frame time"
                " (last frame: %d cameras, %d draw calls, %d culled, shadows %s, %d packaged models, %d on wheels, %.0f ms reading models,"
                " %d model triangles, %d model parts coarser)\n",
                s.frameMs.size(), s.median(), s.p95(), 100.0 * s.logicShare(), r.cameras, r.drawCalls, r.culled,
                r.shadows ? "on" : "off", r.models, r.wheelModels, r.modelLoadMs, r.modelTriangles, r.coarseParts);
  }
  return rc;
#else
  (void)host, (void)frames, (void)screenshot, (void)frameStats;
  return 3;
#endif
}

// A scenario script played in the window: every frame is drawn, and its `screenshot NAME` lines
// write NAME.png into `shots`.
int runWindowScript(qz::GameHost& host, const std::string& script, const std::string& shots) {
#ifdef QZ_DESKTOP
  qz::DesktopApp app;
  qz::DesktopOptions options;
  options.pace = false;
  if (!app.open(options)) return 3;
  qz::registerDesktopLayers();
  // The script plays: keyboard and mouse are not read, so its axes and keys hold.
  app.createRegisteredLayers(host, {"input"});

  class WindowHost final : public qz::ScenarioHost {
   public:
    WindowHost(qz::GameHost& game, qz::DesktopApp& window) : game_(game), window_(window) {}
    bool running() const override { return game_.running(); }
    qz::World& world() override { return game_.world(); }
    void runFrame() override { window_.run(game_, 1); }
    float frameSeconds() const override { return game_.frameSeconds(); }
    void restart() override { game_.restart(); }
    void quit() override { game_.quit(); }

   private:
    qz::GameHost& game_;
    qz::DesktopApp& window_;
  } windowHost(host, app);

  std::filesystem::create_directories(shots.empty() ? "." : shots);
  qz::setScreenshotWriter([&](const std::string& name, std::string& error) {
    const std::string file = (std::filesystem::path(shots.empty() ? "." : shots) / (name + ".png")).string();
    if (app.screenshot(file)) return true;
    return error = "could not write " + file, false;
  });
  qz::ScenarioRunner runner(windowHost);
  const int rc = runner.runFile(script) ? 0 : 1;
  qz::setScreenshotWriter(nullptr);
  return rc;
#else
  (void)host, (void)script, (void)shots;
  return 3;
#endif
}

bool windowAvailable() {
#ifdef QZ_DESKTOP
  return qz::DesktopApp::displayAvailable();
#else
  return false;
#endif
}

}  // namespace

int main(int argc, char** argv) {
  using namespace qz;
  CLI::App cli{"QZ Drive: a single-player 3D driving game."};
  cli.set_version_flag("--version", "qzdrive " + App::version(), "print the version and exit");
  bool headless = false, dump = false, dumpFields = false, demo = false, frameStats = false, window = false;
  int frames = -1, fps = 60;
  uint32_t seed = 0;
  std::string script, dataDir, startScene, screenshot, shots;
  cli.add_flag("--headless", headless, "run without a window");
  cli.add_option("--frames", frames, "run N frames, then exit")->check(CLI::NonNegativeNumber);
  cli.add_option("--script", script, "play a scenario script; exit 0 when every line held")->check(CLI::ExistingFile);
  cli.add_option("--data-dir", dataDir,
                 "keep saves, settings and the log in this folder (default: the user's XDG data, config and state folders)");
  cli.add_option("--seed", seed, "seed of the random source (default: from the clock)");
  cli.add_option("--fps", fps, "simulated frames per second (default 60)")->check(CLI::PositiveNumber);
  cli.add_option("--start-scene", startScene, "start in this scene instead of build index 0");
  cli.add_flag("--dump", dump, "print the scene tree after the frames have run");
  cli.add_flag("--dump-fields", dumpFields, "like --dump, with tags, layers, local transforms and every field value");
  cli.add_flag("--demo", demo, "headless demo: play the game for a while, printing progress");
  cli.add_option("--screenshot", screenshot, "in the window: after --frames frames, write the last frame as a PNG");
  cli.add_flag("--window", window, "play --script in the window instead of headless (its screenshot lines then write PNGs)");
  cli.add_option("--shots", shots, "with --window: the folder the script's screenshot lines write to (default: here)");
  cli.add_flag("--frame-stats", frameStats, "in the window: print the median and p95 frame time and the game logic share at exit");
  CLI11_PARSE(cli, argc, argv);

  dump = dump || dumpFields;
  if (window && (script.empty() || headless || dump)) {
    std::fprintf(stderr, "--window plays a --script in the window: give --script, leave out --headless and --dump\n");
    return 2;
  }
  if (window && !windowAvailable()) {
    std::fprintf(stderr, "--window needs a display ($DISPLAY or $WAYLAND_DISPLAY) and the desktop build\n");
    return 3;
  }
  const bool scripted = (!script.empty() && !window) || dump;
  if (!screenshot.empty() && (headless || scripted)) {
    std::fprintf(stderr, "--screenshot needs the window: leave out --headless, --script and --dump\n");
    return 2;
  }
  if (!screenshot.empty() && frames < 0) frames = 1;
  bool windowed = !headless && !scripted && windowAvailable();
  if (!screenshot.empty() && !windowed) {
    std::fprintf(stderr, "--screenshot needs a display ($DISPLAY or $WAYLAND_DISPLAY) and the desktop build\n");
    return 3;
  }
  if (!headless && !windowed && !scripted) {
    std::printf("no display (or no desktop front end in this build); running headless\n");
    demo = demo || frames < 0;
  }

  Clock::start();
  Random::seed(seed != 0 ? seed : uint32_t(Clock::utcNow().unixMillis));
  // Headless runs never open a browser or reach the network. The window fetches over HTTP (the
  // promotions); only the window a player uses opens the system browser: a script playing in the
  // window clicks links without leaving the game.
  if (!windowed || !script.empty())
    Browser::setLauncher([](const std::string& url) {
      Log::debug("browser: would open {}", url);
      return true;
    });
  if (!windowed) Http::setOffline(true);
  if (demo) SimulatedAdNetwork::instance().setAutoComplete(true);

  // The demo plays on a throw-away store so it never touches the player's progress; it lives in
  // the cache and is removed when the demo ends.
  // Its log is the player's usual one.
  Log::setFile(gameDirectories(dataDir).state / kLogFileName);
  std::filesystem::path throwAway;
  if (demo && dataDir.empty()) {
    throwAway = gameDirectories({}).cache / ("demo-" + std::to_string(::getpid()));
    dataDir = throwAway.string();
  }

  GameOptions options;
  options.dataDir = dataDir;
  options.fps = fps;
  options.seed = seed;
  options.startScene = startScene;
  GameHost host(options);
  if (!host.start()) return 2;
  // What the game reports goes to a file beside the progress, for a person to read.
  AnalyticsFileSink analyticsFile(
      (dataDir.empty() ? defaultDataDirectory() : std::filesystem::path(dataDir)) / "analytics.jsonl");
  analyticsRecorder().setSink(
      [&analyticsFile](const AnalyticsEvent& e) { analyticsFile.write(e, Clock::utcNow().toText()); });

  int rc = 0;
  if (window) {
    rc = runWindowScript(host, script, shots);
  } else if (windowed) {
    rc = runWindow(host, frames, screenshot, frameStats);
  } else if (!script.empty() || demo) {
    if (script.empty()) script = gameAssetDirectory() + "/demo/headless_demo.scn";
    ScenarioRunner runner(host);
    rc = runner.runFile(script) ? 0 : 1;
  } else {
    if (frames < 0) frames = 0;
    for (int i = 0; i < frames && host.running() && !App::quitRequested(); ++i) host.runFrame();
    if (dump && host.running()) std::printf("%s", dumpScene(host.world(), {.fields = dumpFields}).c_str());
  }
  host.stop();
  analyticsRecorder().setSink(nullptr);
  Http::shutdown();
  Log::setFile({});
  if (!throwAway.empty()) {
    std::error_code ec;
    std::filesystem::remove_all(throwAway, ec);
  }
  return rc;
}
