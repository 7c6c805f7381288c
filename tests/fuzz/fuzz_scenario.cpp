// Scenario scripts: any text run as a script against the whole game, started at the developer
// sandbox scene. A script may ask for hours of frames; a budget ends the game after 600 frames
// (as `app quit` would), so each input stays quick.
#include "app/game_host.h"
#include "fuzz_support.h"
#include "platform/automation/scenario.h"

namespace {

class BudgetHost : public qz::ScenarioHost {
 public:
  explicit BudgetHost(qz::GameHost& game) : game_(game) {}
  bool running() const override { return frames_ < kBudget && game_.running(); }
  qz::World& world() override { return game_.world(); }
  void runFrame() override {
    if (++frames_ <= kBudget) game_.runFrame();
  }
  float frameSeconds() const override { return game_.frameSeconds(); }
  void restart() override { game_.restart(); }
  void quit() override { game_.quit(); }

 private:
  static constexpr int kBudget = 600;
  qz::GameHost& game_;
  int frames_ = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace qz;
  fuzz::quietLog();
  GameOptions options;
  options.memoryPrefs = true;
  options.startScene = "Sandbox";
  GameHost game(options);
  if (!game.start()) return 0;
  BudgetHost host(game);
  ScenarioRunner runner(host);
  runner.runText({reinterpret_cast<const char*>(data), size}, "fuzz.scn");
  game.stop();
  return 0;
}
