// The runner in-process, against a host that counts what a script makes it do.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/automation/scenario.h"
#include "platform/engine/world.h"
#include "platform/services/log.h"

namespace qz {
namespace {

// Stops time at its third frame, so that "until timescale 0" holds after exactly three frames.
class TimeStopper : public Component {
 public:
  int updates = 0;
  void update() override {
    if (++updates == 3) world().setTimeScale(0.f);
  }
};

class CountingHost : public ScenarioHost {
 public:
  bool running() const override { return quits == 0; }
  World& world() override { return world_; }
  void runFrame() override {
    ++frames;
    world_.frame(frameSeconds());
  }
  float frameSeconds() const override { return 0.25f; }
  void restart() override { ++restarts; }
  void quit() override { ++quits; }

  int frames = 0, restarts = 0, quits = 0;

 private:
  World world_;
};

std::vector<std::string> g_probeArgs;

TEST(ScenarioRunner, LineKindsDriveTheHostByTheirRules) {
  struct Case {
    const char* script;
    bool ok;
    int frames, restarts, quits;
    const char* failure;  // part of the failure text, when it fails
  };
  const Case cases[] = {
      {"frames 3\n", true, 3, 0, 0, ""},
      {"seconds 1\n", true, 4, 0, 0, ""},  // four frames of 0.25 s
      {"key Jump tap\n", true, 1, 0, 0, ""},
      {"until timescale 0 within 10\n", true, 3, 0, 0, ""},  // checked before each frame
      {"until timescale 0.5 within 1\n", false, 4, 0, 0, "waited 1 s; found time scale 0"},
      {"app quit\nframes 5\n", true, 0, 0, 1, ""},  // nothing runs after the game has ended
      {"app restart\nframes 1\n", true, 1, 1, 0, ""},
      {"frames 1\nexpect timescale 2\nframes 1\n", false, 1, 0, 0, "t.scn:2: expect timescale 2\n  found time scale 1"},
      {"jump 3\n", false, 0, 0, 0, "unknown command 'jump'"},
      // Durations no run can go through are refused at their line, not run as 0 frames or as
      // an out-of-range conversion.
      {"frames 1\nseconds 1e30\n", false, 1, 0, 0, "t.scn:2: seconds 1e30\n  cannot run 1e+30 s"},
      {"until timescale 0 within 3e9\n", false, 0, 0, 0, "t.scn:1: until timescale 0 within 3e9\n  cannot run 3e+09 s"},
      {"until timescale 0 within -1\n", false, 0, 0, 0, "cannot run -1 s"},
      {"seconds -0.5\n", false, 0, 0, 0, "t.scn:1"},
      {"seconds 536870911\n", false, 0, 0, 0, "cannot run 5.36871e+08 s"},  // INT_MAX frames of 0.25 s
      {"clock advance 1e30\n", false, 0, 0, 0, "t.scn:1: clock advance 1e30\n  cannot move the clock 1e+30 hours"},
  };
  for (const Case& c : cases) {
    CountingHost host;
    host.world().createObject("Stopper")->addComponent<TimeStopper>();
    ScenarioRunner runner(host);
    EXPECT_EQ(runner.runText(c.script, "t.scn"), c.ok) << c.script;
    EXPECT_EQ(host.frames, c.frames) << c.script;
    EXPECT_EQ(host.restarts, c.restarts) << c.script;
    EXPECT_EQ(host.quits, c.quits) << c.script;
    EXPECT_NE(runner.failure().find(c.failure), std::string::npos) << c.script << "\n" << runner.failure();
  }
}

TEST(ScenarioRunner, GameCommandsGetTheirWordsAndCannotReplaceBuiltInOnes) {
  ScenarioRunner::registerCommand("test-probe", [](ScenarioHost& host, const std::vector<std::string>& args,
                                                   std::string& error) {
    g_probeArgs = args;
    host.runFrame();
    if (!args.empty() && args[0] == "fail") return error = "the probe failed", false;
    return true;
  });
  LogCapture log;
  ScenarioRunner::registerCommand("frames", [](ScenarioHost&, const std::vector<std::string>&, std::string&) {
    ADD_FAILURE() << "a built-in command was replaced";
    return true;
  });
  EXPECT_TRUE(log.contains("scenario command 'frames' is built in"));

  CountingHost host;
  ScenarioRunner runner(host);
  EXPECT_TRUE(runner.runText("test-probe a \"b c\"\nframes 2\n", "t.scn"));
  EXPECT_EQ(g_probeArgs, (std::vector<std::string>{"a", "b c"}));
  EXPECT_EQ(host.frames, 3);
  EXPECT_FALSE(runner.runText("test-probe fail\n", "t.scn"));
  EXPECT_NE(runner.failure().find("the probe failed"), std::string::npos) << runner.failure();
}

}  // namespace
}  // namespace qz
