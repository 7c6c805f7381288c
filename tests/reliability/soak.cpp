// The soak (scripts/soak): the whole game on a real store, from the splash screen, for HOURS of
// game time with random input: keys and axes held and released, the pointer pressed anywhere,
// a button that responds clicked now and then, adverts made ready, paid and closed, and every few
// game minutes a jump to a random scene of the build, as a player wandering the menus would.
// Prints the resident memory each game hour; a crash or a sanitizer report ends the run.
//   soak [--hours H] [--seed N] [--data-dir DIR]
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "app/game_host.h"
#include "platform/automation/scenario.h"
#include "platform/engine/game_object.h"
#include "platform/engine/world.h"
#include "platform/services/input.h"
#include "platform/services/log.h"
#include "platform/ui/button.h"

namespace {

double residentMb() {
  std::ifstream statm("/proc/self/statm");
  long pages = 0, resident = 0;
  statm >> pages >> resident;
  return double(resident) * double(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

}  // namespace

int main(int argc, char** argv) {
  using namespace qz;
  double hours = 8.0;
  unsigned seed = 1;
  std::filesystem::path dataDir;
  for (int i = 1; i + 1 < argc; i += 2) {
    if (!std::strcmp(argv[i], "--hours")) hours = std::atof(argv[i + 1]);
    else if (!std::strcmp(argv[i], "--seed")) seed = unsigned(std::strtoul(argv[i + 1], nullptr, 10));
    else if (!std::strcmp(argv[i], "--data-dir")) dataDir = argv[i + 1];
  }
  if (dataDir.empty()) dataDir = std::filesystem::temp_directory_path() / ("qz_soak_" + std::to_string(::getpid()));
  Log::setMuted(true);
  if (!std::freopen("/dev/null", "w", stdout)) return 2;  // a line per scene change

  GameOptions options;
  options.dataDir = dataDir;
  options.seed = seed;
  GameHost game(options);
  if (!game.start()) return std::fprintf(stderr, "soak: the game did not start\n"), 1;
  ScenarioRunner lines(game);
  std::mt19937 rng(seed);
  auto chance = [&](int in) { return std::uniform_int_distribution<int>(0, in - 1)(rng) == 0; };
  auto pick = [&](const auto& list) { return list[std::uniform_int_distribution<size_t>(0, list.size() - 1)(rng)]; };
  const std::vector<std::string> keys = {"space", "n", "c", "escape", "left shift", "w", "a", "s", "d",
                                         "up", "down", "left", "right", "return"};
  const std::vector<std::string> axes = {"Horizontal", "Vertical"};
  const std::vector<std::string> adLines = {"ads rewarded ready", "ads interstitial ready", "ads appopen ready",
                                            "ads rewarded fail", "ads reward", "ads close", "ads banner ready"};
  const std::vector<std::string> scenes = game.world().buildOrder();

  const long frames = long(hours * 3600.0 * 60.0);
  const long perHour = 3600L * 60L;
  const double startMb = residentMb();
  std::fprintf(stderr, "soak: %.2f h of game time (%ld frames), seed %u, RSS %.1f MB at start\n", hours, frames, seed,
               startMb);
  std::map<std::string, long> framesIn;  // where the time went, scene by scene
  bool pointerDown = false;
  long scenesLoaded = 0, clicks = 0;
  for (long f = 1; f <= frames && game.running(); ++f) {
    if (chance(30)) Input::setKey(pick(keys), chance(2));
    if (chance(45)) Input::setAxis(pick(axes), std::uniform_real_distribution<float>(-1.f, 1.f)(rng));
    if (pointerDown || chance(40)) {
      pointerDown = !pointerDown;
      Input::setPointer(std::uniform_real_distribution<float>(0.f, 1280.f)(rng),
                        std::uniform_real_distribution<float>(0.f, 720.f)(rng), pointerDown);
    }
    // Fewer clicks while driving: most buttons there leave the level, and driving is the point.
    const bool driving = game.world().activeScene().name().starts_with("QZ_Gameplay");
    if (chance(driving ? 900 : 90)) {
      std::vector<Button*> buttons = game.world().findObjectsOfType<Button>();
      if (!buttons.empty()) {
        lines.runText("click \"" + pick(buttons)->transform().path() + "\"\n", "soak");  // may miss: fine
        ++clicks;
      }
    }
    if (chance(200)) lines.runText(pick(adLines) + "\n", "soak");
    if (!scenes.empty() && chance(60 * 60 * 4)) {
      lines.runText("load " + pick(scenes) + "\n", "soak");
      ++scenesLoaded;
    }
    if (chance(60 * 60 * 20)) lines.runText("app restart\n", "soak");
    game.runFrame();
    if (game.running()) ++framesIn[game.world().activeScene().name()];
    if (f % perHour == 0)
      std::fprintf(stderr, "soak: %ld h, RSS %.1f MB, %ld clicks, %ld scene jumps\n", f / perHour, residentMb(), clicks,
                   scenesLoaded);
  }
  const double endMb = residentMb();
  game.stop();
  std::string where;
  for (const auto& [scene, n] : framesIn) where += " " + scene + " " + std::to_string(n * 100 / frames) + "%";
  std::fprintf(stderr, "soak: frames by scene:%s\n", where.c_str());
  std::fprintf(stderr, "soak: done, %.2f h of game time, RSS %.1f MB at start, %.1f MB at the end, %ld clicks, %ld scene jumps\n",
               hours, startMb, endMb, clicks, scenesLoaded);
  std::filesystem::remove_all(dataDir);
  return 0;
}
